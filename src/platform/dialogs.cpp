/*
 * Carries out the Dialogs interface with Qt's non-native widgets, giving each box the program's
 * title, Vietnamese button and label texts, and plain-text content. The open, save and folder
 * dialogs share one size and column setup. The open and save dialogs also go through Prepare,
 * which applies the request's title, filters, starting folder and name. The two free helpers turn
 * a name and a semicolon list into a Qt filter string, and pull out the suffix a save dialog
 * appends for a filter.
 */
#include "platform/dialogs.h"

#include "platform/colorref.h"
#include "platform/dialog_texts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

namespace {

// Maps the interface's icons onto Qt's; None, like any value the switch does not name, gives no
// icon.
QMessageBox::Icon BoxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information: return QMessageBox::Information;
    case Dialogs::Icon::Warning: return QMessageBox::Warning;
    case Dialogs::Icon::Question: return QMessageBox::Question;
    case Dialogs::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The program's title on every box, as the desktop shows no other.
const QString kBoxTitle = QStringLiteral("Sonadri");

const QString kYes = QStringLiteral("Có");
const QString kNo = QStringLiteral("Không");
const QString kOk = QStringLiteral("Đồng ý");
const QString kCancel = QStringLiteral("Hủy");

// A name with either wildcard counts as a pattern, and such names are kept out of the name box.
bool IsPattern(const QString& name)
{
    return name.contains(u'*') || name.contains(u'?');
}

// The cancel button always reads the shared cancel word; the accept button and the name label
// differ, since open, save and folder each pass their own.
void SetLabels(QFileDialog& dialog, const QString& accept, const QString& nameLabel)
{
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Tìm trong:"));
    dialog.setLabelText(QFileDialog::FileName, nameLabel);
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Kiểu file:"));
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setLabelText(QFileDialog::Reject, kCancel);
}

// Big enough that a folder of one song of every type shows whole, small
// enough for a 1366 x 768 screen.
constexpr QSize kFileDialogSize(860, 600);

// The details' columns wide enough for a song's name and its type's
// Vietnamese name, whatever widths an earlier dialog left.
void WidenColumns(QFileDialog& dialog)
{
    // The details view is looked up by its object name inside Qt's own dialog; when no child
    // carries that name the columns keep whatever widths they have.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    QHeaderView* header = details->header();
    const int widths[] = {300, 100, 200};
    // Only the first three columns get a width, and fewer when the header has fewer; the last one
    // then stretches over what is left.
    for (int column = 0; column < 3 && column < header->count(); ++column)
        header->resizeSection(column, widths[column]);
    header->setStretchLastSection(true);
}

void Prepare(QFileDialog& dialog, const Dialogs::FileRequest& request)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(kFileDialogSize);
    WidenColumns(dialog);
    dialog.setWindowTitle(request.title);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        // An index outside the filter list is ignored, which leaves Qt's own choice, the first
        // filter.
        if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
            dialog.selectNameFilter(request.filters[request.selectedFilter]);
    }
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    // A pattern in the name box would be taken as a file name.
    if (!request.initialName.isEmpty() && !IsPattern(request.initialName))
        dialog.selectFile(request.initialName);
}

}  // namespace

// Empty parts between semicolons are dropped and each part is trimmed: ("Videos", " *.avi ;;*.*")
// gives "Videos (*.avi *)".
QString FileTypeFromPattern(const QString& name, const QString& pattern)
{
    QStringList patterns = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString& one : patterns) {
        one = one.trimmed();
        if (one == QStringLiteral("*.*"))
            one = QStringLiteral("*");
    }
    return name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QString DefaultSuffixOf(const QString& filter)
{
    // Only the pattern right after an opening parenthesis counts: "Karaoke Files (*.kar *.mid)"
    // gives "kar", while "(*.*)" or "(*.k?r)" give nothing, because the suffix may hold no
    // wildcard, bracket or space and must end at a space or the closing parenthesis.
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\s*\\*\\.([^\\s*?()\\[\\]]+)[\\s)]"));
    const QRegularExpressionMatch match = firstPattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QtDialogs::QtDialogs()
{
    InstallDialogTexts();
}

void QtDialogs::Message(QWidget* owner, const QString& text, Icon icon)
{
    QMessageBox box(BoxIcon(icon), kBoxTitle, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(kOk);
    box.exec();
}

bool QtDialogs::AskYesNo(QWidget* owner, const QString& text, Icon icon, bool defaultNo)
{
    QMessageBox box(BoxIcon(icon), kBoxTitle, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(kYes);
    box.button(QMessageBox::No)->setText(kNo);
    box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
    // Any result but Yes, including a box closed without a choice, returns false.
    return box.exec() == QMessageBox::Yes;
}

QStringList QtDialogs::OpenFiles(QWidget* owner, const FileRequest& request, bool multiple)
{
    QFileDialog dialog(owner);
    Prepare(dialog, request);
    SetLabels(dialog, QStringLiteral("Mở"), QStringLiteral("Tên file:"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles lets the user pick several, and selectedFiles then lists each of them.
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtDialogs::SaveFile(QWidget* owner, const FileRequest& request)
{
    QFileDialog dialog(owner);
    Prepare(dialog, request);
    SetLabels(dialog, QStringLiteral("Lưu"), QStringLiteral("Tên file:"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets the chosen type's, before the
    // dialog asks whether to replace an existing file of that name.
    dialog.setDefaultSuffix(DefaultSuffixOf(dialog.selectedNameFilter()));
    // The suffix follows each filter the user switches to. The connection's context is the dialog
    // itself, so it ends with the dialog, and the captured reference is never used after it is
    // gone.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(DefaultSuffixOf(filter)); });
    // An accepted dialog with no selection is treated as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString QtDialogs::ChooseFolder(QWidget* owner, const QString& title)
{
    QFileDialog dialog(owner, title);
    // The folder dialog does without Prepare: it has no filters or starting name, only the shared
    // size, columns and labels.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.resize(kFileDialogSize);
    WidenColumns(dialog);
    SetLabels(dialog, QStringLiteral("Chọn"), QStringLiteral("Thư mục:"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

std::optional<std::uint32_t> QtDialogs::ChooseColor(QWidget* owner, std::uint32_t initial)
{
    const QColor chosen = QColorDialog::getColor(ColorFromColorRef(initial), owner, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    // An invalid colour is what getColor returns when the user cancels.
    if (!chosen.isValid())
        return std::nullopt;
    return ColorRefFromColor(chosen);
}
