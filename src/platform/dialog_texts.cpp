/*
 * Supplies Vietnamese texts for Qt's file, colour and message dialogs by installing a translator
 * that looks each requested source text up in a fixed table. InstallDialogTexts creates and
 * installs the translator once per application and switches the default locale to Vietnamese; from
 * then on translate calls on the application reach VietnameseDialogText. A text not in the table
 * comes back as a null string, which Qt's translation lookup treats as untranslated, so the dialog
 * keeps its own text.
 */
#include "platform/dialog_texts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <cstring>

namespace {

// One table entry: it matches only when both the class context and the source text equal the
// request byte for byte, so a source keeps any & and newline exactly as Qt writes it.
struct DialogText {
    const char* context;
    const char* source;
    const char* vietnamese;
};

// Qt 6.4's own source texts, word for word.
constexpr DialogText kTexts[] = {
    {"QFileDialog", "Look in:", "Tìm trong:"},
    {"QFileDialog", "Back", "Lùi"},
    {"QFileDialog", "Go back", "Quay lại"},
    {"QFileDialog", "Forward", "Tới"},
    {"QFileDialog", "Go forward", "Đi tới"},
    {"QFileDialog", "Parent Directory", "Thư mục cha"},
    {"QFileDialog", "Go to the parent directory", "Lên thư mục cha"},
    {"QFileDialog", "Create New Folder", "Tạo thư mục mới"},
    {"QFileDialog", "Create a New Folder", "Tạo một thư mục mới"},
    {"QFileDialog", "List View", "Dạng danh sách"},
    {"QFileDialog", "Change to list view mode", "Xem dạng danh sách"},
    {"QFileDialog", "Detail View", "Dạng chi tiết"},
    {"QFileDialog", "Change to detail view mode", "Xem dạng chi tiết"},
    {"QFileDialog", "Sidebar", "Thanh bên"},
    {"QFileDialog", "List of places and bookmarks", "Các nơi và dấu trang"},
    {"QFileDialog", "Files", "Các file"},
    {"QFileDialog", "Files of type:", "Kiểu file:"},
    {"QFileDialog", "File &name:", "Tên file:"},
    {"QFileDialog", "Directory:", "Thư mục:"},
    {"QFileDialog", "Find Directory", "Chọn Thư Mục"},
    {"QFileDialog", "Save As", "Lưu Thành"},
    {"QFileDialog", "Open", "Mở"},
    {"QFileDialog", "&Open", "Mở"},
    {"QFileDialog", "&Choose", "Chọn"},
    {"QFileDialog", "&Save", "Lưu"},
    {"QFileDialog", "&Rename", "Đổi tên"},
    {"QFileDialog", "&Delete", "Xóa"},
    {"QFileDialog", "Show &hidden files", "Hiện các file ẩn"},
    {"QFileDialog", "&New Folder", "Thư mục mới"},
    {"QFileDialog", "New Folder", "Thư mục mới"},
    {"QFileDialog", "Recent Places", "Nơi mới dùng"},
    {"QFileDialog", "All files (*)", "Mọi file (*)"},
    {"QFileDialog", "Directories", "Thư mục"},
    {"QFileDialog", "Could not delete directory.", "Không xóa được thư mục."},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Có chắc muốn xóa '%1' không?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "'%1' được bảo vệ chống ghi.\nVẫn muốn xóa nó?"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 đã có.\nCó muốn ghi đè lên nó không?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nKhông tìm thấy file.\nXin xem lại tên file."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nKhông tìm thấy thư mục.\nXin xem lại tên thư mục."},
    {"QColorDialog", "Select Color", "Chọn Màu"},
    {"QColorDialog", "Hu&e:", "Sắc:"},
    {"QColorDialog", "&Sat:", "Độ bão hòa:"},
    {"QColorDialog", "&Val:", "Độ sáng:"},
    {"QColorDialog", "&Red:", "Đỏ:"},
    {"QColorDialog", "&Green:", "Xanh lá:"},
    {"QColorDialog", "Bl&ue:", "Xanh dương:"},
    {"QColorDialog", "A&lpha channel:", "Độ trong:"},
    {"QColorDialog", "&HTML:", "HTML:"},
    {"QColorDialog", "&Basic colors", "Màu cơ bản"},
    {"QColorDialog", "&Custom colors", "Màu tự chọn"},
    {"QColorDialog", "&Add to Custom Colors", "Thêm Vào Màu Tự Chọn"},
    {"QColorDialog", "&Pick Screen Color", "Lấy Màu Trên Màn Hình"},
    {"QColorDialog", "Cursor at %1, %2\nPress ESC to cancel", "Con trỏ ở %1, %2\nNhấn ESC để hủy"},
    {"QFileSystemModel", "Name", "Tên"},
    {"QFileSystemModel", "Size", "Cỡ"},
    {"QFileSystemModel", "Type", "Kiểu"},
    {"QFileSystemModel", "Kind", "Kiểu"},
    {"QFileSystemModel", "Date Modified", "Ngày sửa"},
    {"QFileSystemModel", "Computer", "Máy tính"},
    {"QFileSystemModel", "My Computer", "Máy tính"},
    {"QAbstractFileIconProvider", "Drive", "Ổ đĩa"},
    {"QAbstractFileIconProvider", "Folder", "Thư mục"},
    {"QAbstractFileIconProvider", "Unknown", "Không rõ"},
    {"QAbstractFileIconProvider", "Alias", "Lối tắt"},
    {"QAbstractFileIconProvider", "Shortcut", "Lối tắt"},
    {"QPlatformTheme", "OK", "Đồng ý"},
    {"QPlatformTheme", "Save", "Lưu"},
    {"QPlatformTheme", "Save All", "Lưu Hết"},
    {"QPlatformTheme", "Open", "Mở"},
    {"QPlatformTheme", "&Yes", "Có"},
    {"QPlatformTheme", "Yes to &All", "Có Hết"},
    {"QPlatformTheme", "&No", "Không"},
    {"QPlatformTheme", "N&o to All", "Không Hết"},
    {"QPlatformTheme", "Abort", "Bỏ"},
    {"QPlatformTheme", "Retry", "Thử Lại"},
    {"QPlatformTheme", "Ignore", "Lờ Đi"},
    {"QPlatformTheme", "Close", "Đóng"},
    {"QPlatformTheme", "Cancel", "Hủy"},
    {"QPlatformTheme", "Discard", "Bỏ Đi"},
    {"QPlatformTheme", "Help", "Trợ Giúp"},
    {"QPlatformTheme", "Apply", "Áp Dụng"},
    {"QPlatformTheme", "Reset", "Đặt Lại"},
    {"QPlatformTheme", "Restore Defaults", "Trả Về Mặc Định"},
    {"QGnomeTheme", "&OK", "Đồng ý"},
    {"QGnomeTheme", "&Save", "Lưu"},
    {"QGnomeTheme", "&Cancel", "Hủy"},
    {"QGnomeTheme", "&Close", "Đóng"},
    {"QGnomeTheme", "Close without Saving", "Đóng Không Lưu"},
};

// Serves every lookup from the table instead of a loaded .qm file.
class DialogTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;

    // The count argument is dropped, and the disambiguation, though passed on, takes no part in
    // the match.
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int) const override
    {
        return VietnameseDialogText(context, source, disambiguation);
    }
    // QTranslator reports itself empty when no file is loaded; this one never loads one, yet
    // always has texts to give.
    bool isEmpty() const override { return false; }
};

}  // namespace

QString VietnameseDialogText(const char* context, const char* source, const char*)
{
    // A missing context or source yields no text rather than a strcmp on null.
    if (context == nullptr || source == nullptr)
        return {};
    // Linear search over the table; entries with the same source under different contexts, such as
    // "Open" for QFileDialog and QPlatformTheme, stay distinct, and the UTF-8 conversion keeps the
    // Vietnamese letters.
    for (const DialogText& text : kTexts)
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, source) == 0)
            return QString::fromUtf8(text.vietnamese);
    return {};
}

void InstallDialogTexts()
{
    // The QPointer turns null if the translator is destroyed with its application, so a later
    // application can install a fresh one; while it lives, repeat calls do nothing.
    static QPointer<QTranslator> installed;
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application there is nothing to install into, and the call does nothing.
    if (application == nullptr || installed)
        return;
    // Owned by the application, so it lives as long as the dialogs can.
    installed = new DialogTranslator(application);
    // Qt searches the most recently installed translator first, so these texts win for the listed
    // sources.
    QCoreApplication::installTranslator(installed);
    // The file types a file dialog's listing names are the desktop's MIME
    // comments in the default locale's language. Set once, here, before any
    // dialog's file-reading thread can read it.
    QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
}
