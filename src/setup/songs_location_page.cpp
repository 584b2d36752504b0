/*
 * Keeps the page's list of up to three song folders. Opening lists the non-empty entries of
 * folders, the buttons add a chosen folder or remove the selected one, and the closing work writes
 * the list back into folders.
 */
#include "setup/songs_location_page.h"

#include "platform/dialogs.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

CSongsLocationDlg::CSongsLocationDlg(Dialogs& dialogs, QWidget* parent) : SetupPage(parent), dialogs_(dialogs)
{
    list_ = new QListWidget(this);
    addButton_ = new QPushButton(QStringLiteral("+"), this);
    removeButton_ = new QPushButton(QStringLiteral("-"), this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(list_, 0, 0, 3, 1);
    layout->addWidget(addButton_, 0, 1);
    layout->addWidget(removeButton_, 1, 1);
    layout->setRowStretch(2, 1);
    connect(addButton_, &QPushButton::clicked, this, [this] { OnBnClickedAdd(); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { OnBnClickedRemove(); });
}

void CSongsLocationDlg::OnInitDialog()
{
    // Any folder but an empty one: on Linux "/" and "/m" are real folders.
    for (const QString& folder : folders) {
        if (!folder.isEmpty())
            list_->addItem(folder);
    }
}

void CSongsLocationDlg::OnBnClickedAdd()
{
    const QString folder = dialogs_.ChooseFolder(this, QStringLiteral("Chọn thư mục nhạc"));
    // A cancelled choice gives an empty path; a fourth folder is refused, so the list never
    // outgrows folders.
    if (folder.isEmpty() || list_->count() >= kMaxFolders)
        return;
    list_->addItem(folder);
}

void CSongsLocationDlg::OnBnClickedRemove()
{
    const QListWidgetItem* selected = list_->currentItem();
    // Nothing is removed unless the current item is also selected.
    if (selected == nullptr || !selected->isSelected())
        return;
    delete list_->takeItem(list_->row(selected));
}

void CSongsLocationDlg::OnDestroy()
{
    // Every slot is rewritten: with two listed folders, folders[2] becomes empty.
    for (int i = 0; i < kMaxFolders; ++i)
        folders[i] = i < list_->count() ? list_->item(i)->text() : QString();
}
