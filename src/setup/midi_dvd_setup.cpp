/*
 * Builds the MIDI DVD page, with a disc-type combo and a folder path that has a Browse button.
 * OnInitDialog copies discType and folder into the controls, and DoDataExchange copies them back.
 * Browse replaces the path only when a folder was chosen.
 */
#include "setup/midi_dvd_setup.h"

#include "platform/dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CMidiDVDSetup::CMidiDVDSetup(Dialogs& dialogs, QWidget* parent) : SetupPage(parent), dialogs_(dialogs)
{
    // The captions are known before the page opens, so the sheet is sized for them.
    auto* group = new QGroupBox(QStringLiteral("Hổ Trợ Cho MIDI DVD"), this);
    typeCombo_ = new QComboBox(group);
    // The combo has a single type, so index 0 is its only entry.
    typeCombo_->addItem(QStringLiteral("Tùy Chỉnh 1 (Nhập 6 Số)"));
    auto* folderLabel = new QLabel(QStringLiteral("Vị Trí"), group);
    folderEdit_ = new QLineEdit(group);
    browseButton_ = new QPushButton(QStringLiteral("Duyệt..."), group);
    auto* grid = new QGridLayout(group);
    // The type combo spans the label and edit columns; column 1 takes the extra width.
    grid->addWidget(typeCombo_, 0, 0, 1, 2);
    grid->addWidget(folderLabel, 1, 0);
    grid->addWidget(folderEdit_, 1, 1);
    grid->addWidget(browseButton_, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* page = new QVBoxLayout(this);
    page->addWidget(group);
    page->addStretch(1);
    connect(browseButton_, &QPushButton::clicked, this, [this] { OnBnClickedBrowse(); });
}

void CMidiDVDSetup::OnInitDialog()
{
    folderEdit_->setText(folder);
    typeCombo_->setCurrentIndex(discType);
}

void CMidiDVDSetup::DoDataExchange()
{
    discType = typeCombo_->currentIndex();
    folder = folderEdit_->text();
}

void CMidiDVDSetup::OnBnClickedBrowse()
{
    const QString chosen = dialogs_.ChooseFolder(this, QStringLiteral("Xin Chọn Thu Mục DVD"));
    // An empty result, as from a cancelled dialog, leaves the current path in place.
    if (!chosen.isEmpty())
        folderEdit_->setText(chosen);
}
