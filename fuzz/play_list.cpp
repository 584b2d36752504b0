// Any bytes as a play list (".m3u") and as a song list (".ksl"): decoded,
// parsed, written as the program writes them and read back, which must give
// the same songs.
//
// The list files are Qt Core text (QString paths and the row model the
// windows share), so this target alone builds those sources over Qt Core;
// Qt itself is not instrumented, the program's own reading and writing is.

#include "lists/list_files.h"
#include "lists/list_text_file.h"
#include "lists/song_list_model.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const QString kListFolder = QStringLiteral("/fuzz/lists");

void Check(bool holds)
{
    if (!holds)
        abort();
}

QByteArray Written(const QStringList& lines)
{
    const QByteArray bytes = EncodeListLines(lines);
    Check(ListFileBytes(lines) == bytes.size());
    return bytes;
}

void PlayListRoundTrip(const QString& text)
{
    const std::vector<ListEntry> entries = PlayListEntries(text, kListFolder);
    std::vector<SongListModel::Row> rows;
    for (const ListEntry& entry : entries)
        rows.push_back({QString(), entry.title, entry.path});
    SongListModel model;
    model.SetRows(std::move(rows));
    const std::vector<ListEntry> again = PlayListEntries(DecodeListText(Written(PlayListFileLines(model))), kListFolder);
    // A path of three characters or fewer ("/", "/ab", which only ".." entries
    // resolve to) is ignored by the reader as every such short line is.
    std::size_t k = 0;
    for (const ListEntry& entry : entries) {
        if (entry.path.size() + 1 <= 4)
            continue;
        Check(k < again.size() && again[k].path == entry.path && again[k].title == entry.title);
        ++k;
    }
    Check(k == again.size());
}

void SongListRoundTrip(const QString& text)
{
    const std::vector<SongListModel::Row> rows = SongListRows(text, kListFolder);
    SongListModel model;
    model.SetRows(rows);
    const std::vector<SongListModel::Row> again =
        SongListRows(DecodeListText(Written(SongListFileLines(model))), kListFolder);
    Check(again.size() == rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const QString path = rows[k][SongListModel::kColumnPath];
        // The number is written as its row keeps it (at most six characters).
        Check(again[k][SongListModel::kColumnPath] == path);
        Check(again[k][SongListModel::kColumnTitle] ==
              SongListNumberOf(rows[k][SongListModel::kColumnTitle]) + QStringLiteral(" - ") + EntryFileTitle(path));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // 8-bit lines that are not UTF-8 are read in the locale's code page.
    static const bool vietnamese = setenv("LC_ALL", "vi_VN.UTF-8", 1) == 0;
    (void)vietnamese;
    const QString text = DecodeListText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    PlayListRoundTrip(text);
    SongListRoundTrip(text);
    return 0;
}
