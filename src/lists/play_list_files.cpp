// The play-list window's list files: the menu icon's commands and the
// readers and writers they use.

#include "lists/list_files.h"
#include "lists/list_text_file.h"
#include "lists/list_window_hosts.h"
#include "lists/play_list_dlg.h"
#include "lists/song_list_row.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/private_temp_folder.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kListFileFilter = QStringLiteral("M3U Danh Sách (*.m3u)");

// Writes a list file; one too large to be read again is refused with a
// message, and the file already there stays as it was.
bool WriteListOrSay(Dialogs& dialogs, QWidget* owner, const QString& path, const QStringList& lines)
{
    switch (WriteListLines(path, lines)) {
    case ListWrite::kWritten:
        return true;
    case ListWrite::kTooLarge:
        dialogs.Message(owner,
                        QStringLiteral("Danh sách nhạc quá lớn nên không lưu được (tối đa %1 MB). "
                                       "File danh sách đã có vẫn giữ nguyên.")
                            .arg(kMaxListFileBytes >> 20),
                        Dialogs::Icon::Warning);
        return false;
    case ListWrite::kFailed:
        break;
    }
    return false;
}

}  // namespace

bool PlayListDlg::LoadPlayListM3U(const QString& path)
{
    const std::optional<std::vector<ListEntry>> entries = ReadPlayListFile(path);
    if (!entries)
        return false;
    listName_ = ListNameOf(path);
    std::vector<SongListModel::Row> rows;
    rows.reserve(entries->size());
    for (const ListEntry& entry : *entries)
        rows.push_back({QString(), NumberedRowText(static_cast<int>(rows.size()) + 1, entry.title), entry.path});
    mainRows_.InsertRows(0, std::move(rows));
    update();
    return true;
}

bool PlayListDlg::SavePlayListM3U(const QString& path)
{
    // At exit the window is going: the message has no owner.
    return WriteListOrSay(dialogs_, destroyed_ ? nullptr : this, path, PlayListFileLines(mainRows_));
}

bool PlayListDlg::LoadSongListFile(const QString& path)
{
    std::optional<std::vector<SongListModel::Row>> rows = ReadSongListFile(path);
    if (!rows)
        return false;
    listName_ = EntryFileTitle(path);
    mainRows_.InsertRows(0, std::move(*rows));
    update();
    return true;
}

bool PlayListDlg::SaveSongListFile(const QString& path)
{
    return WriteListOrSay(dialogs_, this, path, SongListFileLines(mainRows_));
}

void PlayListDlg::OnLoadList()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Nạp Danh Sách Nhạc");
    // Both kinds show at once; a list saved under a bare name can be found.
    request.filters = {FileTypeFromPattern(QStringLiteral("Danh Sách Nhạc"), QStringLiteral("*.m3u;*.ksl")),
                       kListFileFilter, QStringLiteral("KSL Danh Sách (*.ksl)"),
                       FileTypeFromPattern(QStringLiteral("All Files"), QStringLiteral("*.*"))};
    const QStringList chosen = dialogs_.OpenFiles(this, request, false);
    if (chosen.isEmpty())
        return;
    const QString& path = chosen.first();
    // A file that cannot be read leaves the list as it is rather than empty
    // (the empty list would replace the default list at exit).
    const std::optional<QString> text = ReadListText(path);
    if (!text)
        return;
    mainRows_.Clear();
    if (ListFileKindOf(path, *text) == ListFileKind::kPlayList)
        LoadPlayListM3U(path);
    else
        LoadSongListFile(path);
    update();
}

void PlayListDlg::OnSaveList()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Lưu Danh Sách Nhạc");
    request.filters = {kListFileFilter};
    const QString path = dialogs_.SaveFile(this, request);
    if (!path.isEmpty())
        SavePlayListM3U(path);
}

void PlayListDlg::OnExportText()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Xuất Ra Danh Sách Nhạc");
    request.filters = {QStringLiteral("Text Files (*.txt)")};
    const QString path = dialogs_.SaveFile(this, request);
    if (!path.isEmpty())
        WriteListOrSay(dialogs_, this, path, ExportTextLines(mainRows_));
}

void PlayListDlg::OnPrintList()
{
    // The song list goes to the program's own temporary folder, which no
    // other user can write to or swap.
    const std::filesystem::path folder = PrivateTempFolder();
    if (folder.empty())
        return;
    const QString listPath = QFile::decodeName((folder / "sonadrisonglist.ksl").c_str());
    if (!SaveSongListFile(listPath))
        return;  // the song book would print an older list
    const QString program = host_.ProgramFolder() + QStringLiteral("/SonadriSongBook");
    const QFileInfo programFile(program);
    if (!programFile.isFile() || !programFile.isExecutable())
        return;
    desktop_.StartDetached(program, {listPath, QStringLiteral("sonadri")});
}
