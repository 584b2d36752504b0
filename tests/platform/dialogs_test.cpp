/*
 * Checks how semicolon-separated patterns become Qt file-type filters and which suffix a save
 * dialog takes from a filter. It also checks the Vietnamese texts QtDialogs installs for Qt's
 * standard dialog words, and how SaveFile names the file through a real QFileDialog. Before each
 * blocking SaveFile call, the save test schedules AnswerSave. Its timer then fires inside the
 * dialog's own event loop and works the dialog's widgets as a user would.
 */
#include "platform/dialog_texts.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

TEST(FileTypes, StartingPatternsBecomeFileTypes)
{
    struct Case {
        const char16_t* name;
        const char* pattern;
        const char16_t* type;
    };
    // Patterns are trimmed and split on ';', empty pieces are dropped, and "*.*" becomes "*".
    const Case cases[] = {
        {u"Bài Hát", "*.mpg;*.vob;*.kar", u"Bài Hát (*.mpg *.vob *.kar)"},
        {u"All Files", "*.*", u"All Files (*)"},
        {u"Danh Sách", " *.m3u ; *.ksl ;", u"Danh Sách (*.m3u *.ksl)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileTypeFromPattern(QString::fromUtf16(c.name), QString::fromLatin1(c.pattern)),
                  QString::fromUtf16(c.type));
}

TEST(FileTypes, TheSuffixASaveDialogAdds)
{
    // The suffix comes from the filter's first pattern, and a many-part suffix stays whole. A bare
    // "*", a wildcard inside the suffix or a filter with no pattern in parentheses gives none.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"M3U Danh Sách (*.m3u)", "m3u"},
        {u"Danh Sách Nhạc (*.m3u *.ksl)", "m3u"},
        {u"Archives (*.tar.gz)", "tar.gz"},
        {u"All Files (*)", ""},
        {u"Odd (*.k?r)", ""},
        {u"No pattern", ""},
    };
    for (const auto& [filter, suffix] : cases)
        EXPECT_EQ(DefaultSuffixOf(QString::fromUtf16(filter)), QString::fromLatin1(suffix))
            << QString::fromUtf16(filter).toStdString();
}

TEST(DialogTexts, QtsStandardWordsAreVietnameseOnceTheDialogsExist)
{
    // Constructing QtDialogs installs the translations into the application.
    const QtDialogs dialogs;
    const QtDialogs again;  // installed once
    // Each lookup uses Qt's own context and source text, with the disambiguation for the icon
    // provider, so only exact keys match.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Tìm trong:"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Date Modified"), QStringLiteral("Ngày sửa"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("Thư mục"));
    EXPECT_EQ(QCoreApplication::translate("QColorDialog", "&Basic colors"), QStringLiteral("Màu cơ bản"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("Có"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Hủy"));
    EXPECT_EQ(QLocale().language(), QLocale::Vietnamese);  // the listing's type names
    // Anything else keeps Qt's own words.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Undo"));
    // The lookup itself returns empty for text it has no translation for.
    EXPECT_TRUE(VietnameseDialogText("QFileDialog", "No such text", nullptr).isEmpty());
}

// Types `name` into the save dialog that opens next, after choosing its
// file type `type` as a user does, and saves.
void AnswerSave(const QString& name, int type)
{
    // A zero-delay timer fires only once SaveFile's modal dialog runs its event loop, so at that
    // point activeModalWidget is the dialog.
    QTimer::singleShot(0, [name, type] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Finds the dialog's widgets by object name. setCurrentIndex alone does not emit the
        // activated signals, so both are emitted by hand, as a user's choice would.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        types->setCurrentIndex(type);
        emit types->activated(type);
        emit types->textActivated(types->itemText(type));
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        static_cast<QDialog*>(dialog)->accept();  // the dialog's own Save
    });
}

TEST(QtDialogsSave, ANameWithoutASuffixGetsTheChosenTypes)
{
    const TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    QtDialogs dialogs;
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Lưu");
    request.filters = {QStringLiteral("M3U Danh Sách (*.m3u)"), QStringLiteral("Text Files (*.txt)"),
                       QStringLiteral("All Files (*)")};
    request.folder = folder;
    const struct {
        const char* typed;
        int type;
        const char* saved;
    } cases[] = {
        {"party", 0, "party.m3u"}, {"party.m3u", 0, "party.m3u"}, {"notes", 1, "notes.txt"},
        {"v2.list", 0, "v2.list"}, {"bare", 2, "bare"},
    };
    for (const auto& c : cases) {
        AnswerSave(QString::fromLatin1(c.typed), c.type);
        // The expected path is the request's folder joined with the saved name.
        EXPECT_EQ(dialogs.SaveFile(nullptr, request), folder + QStringLiteral("/") + QString::fromLatin1(c.saved))
            << c.typed;
    }
}

}  // namespace
