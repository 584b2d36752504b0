/*
 * Reads and writes the play-list and song-list files and writes the text export. Readers take the
 * text from ReadListText, split it with SplitListLines or ListFieldReader, resolve each entry
 * against the list file's own folder with ResolveListEntry, and title it with EntryFileTitle.
 * Writers build their lines from the model's title and path columns, header first. ListFileKindOf
 * decides which reader a file gets.
 */
#include "lists/list_files.h"

#include "lists/list_text_file.h"
#include "lists/song_list_row.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSeparator = QStringLiteral(" - ");
constexpr int kNumberWidth = 6;

bool HasDriveLetter(const QString& entry)
{
    // An ASCII letter followed by ':', as in "C:\songs\a.mp3"; "é:" does not count.
    return entry.size() >= 2 && entry[1] == u':' && entry[0].isLetter() && entry[0].unicode() < 0x80;
}

// The list file's own folder, which relative entries are taken in.
QString FolderOf(const QString& listPath)
{
    return QFileInfo(listPath).absolutePath();
}

}  // namespace

QString ListNameOf(const QString& listPath)
{
    const QString title = EntryFileTitle(listPath);
    // Compared case-sensitively: "Sonadri" keeps its own name.
    return title == QStringLiteral("sonadri") ? QStringLiteral("DEFAULT") : title;
}

QString ResolveListEntry(const QString& listFolder, const QString& entry)
{
    // Absolute entries keep their text, backslashes included.
    if (entry.startsWith(u'/') || HasDriveLetter(entry))
        return entry;
    QString relative = entry;
    relative.replace(u'\\', u'/');
    // Example: folder "/lists" with entry "sub\a.mp3" gives "/lists/sub/a.mp3", and "../a.mp3" is
    // cleaned to "/a.mp3".
    return QDir::cleanPath(listFolder + u'/' + relative);
}

QString EntryFileTitle(const QString& path)
{
    // A Windows path keeps its backslashes; its name follows the last one.
    qsizetype slash = path.lastIndexOf(u'/');
    if (HasDriveLetter(path))
        slash = std::max(slash, path.lastIndexOf(u'\\'));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension goes: "a.b.mp3" gives "a.b", and a name without a dot stays whole.
    return dot < 0 ? name : name.left(dot);
}

std::vector<ListEntry> PlayListEntries(const QString& text, const QString& listFolder)
{
    std::vector<ListEntry> entries;
    for (const ListLine& line : SplitListLines(text)) {
        // A line's end counts as one character: "abcd" followed by a line end counts 5 and is
        // kept, while an unended "abcd" counts 4 and is skipped.
        if (line.text.size() + (line.ended ? 1 : 0) <= 4 || line.text.startsWith(u'#'))
            continue;
        const QString path = ResolveListEntry(listFolder, line.text);
        entries.push_back({EntryFileTitle(path), path});
    }
    return entries;
}

std::optional<std::vector<ListEntry>> ReadPlayListFile(const QString& path)
{
    const std::optional<QString> text = ReadListText(path);
    if (!text)
        return std::nullopt;
    return PlayListEntries(*text, FolderOf(path));
}

std::vector<SongListModel::Row> SongListRows(const QString& text, const QString& listFolder)
{
    std::vector<SongListModel::Row> rows;
    ListFieldReader reader(text);
    // The first line is skipped whatever it holds.
    reader.ReadLine();  // the header
    while (!reader.AtEnd()) {
        const QString number = reader.ReadField(u'\t');
        const QString field = reader.ReadField(u'\t');
        // A record with an empty path adds no row, and its number is dropped with it.
        if (field.isEmpty())
            continue;
        const QString path = ResolveListEntry(listFolder, field);
        // Example: "000123", a tab and "/m/Song.mp3" give the title "000123 - Song".
        rows.push_back({QString(), number + kSeparator + EntryFileTitle(path), path});
    }
    return rows;
}

std::optional<std::vector<SongListModel::Row>> ReadSongListFile(const QString& path)
{
    const std::optional<QString> text = ReadListText(path);
    if (!text)
        return std::nullopt;
    return SongListRows(*text, FolderOf(path));
}

ListFileKind ListFileKindOf(const QString& path, const QString& text)
{
    const std::vector<ListLine> lines = SplitListLines(text);
    const QString first = lines.empty() ? QString() : lines.front().text.trimmed();
    if (first.startsWith(kPlayListHeader, Qt::CaseInsensitive))
        return ListFileKind::kPlayList;
    if (first.startsWith(QStringLiteral("#SonadriPro"), Qt::CaseInsensitive))
        return ListFileKind::kSongList;
    const QString name = QFileInfo(path).fileName().toUpper();
    if (name.contains(QStringLiteral(".M3U")))
        return ListFileKind::kPlayList;
    if (name.contains(QStringLiteral(".KSL")))
        return ListFileKind::kSongList;
    // Starts at 1, so a tab in the first line does not decide.
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].text.contains(u'\t'))
            return ListFileKind::kSongList;
    return ListFileKind::kPlayList;
}

QString SongListNumberOf(const QString& entryText)
{
    // A number shorter than six characters would otherwise take " - " and
    // part of the title along, and grow at every save.
    const qsizetype separator = entryText.indexOf(kSeparator);
    // "12 - Song" gives "12"; "001234 - Song" has its separator at 6, so it gives "001234";
    // "ABCDEFGH" gives "ABCDEF".
    if (separator >= 0 && separator < kNumberWidth)
        return entryText.left(separator);
    return entryText.left(kNumberWidth);
}

QStringList PlayListFileLines(const SongListModel& list)
{
    QStringList lines{kPlayListHeader};
    for (int row = 0; row < list.Count(); ++row)
        lines << list.Text(row, SongListModel::kColumnPath);
    return lines;
}

QStringList SongListFileLines(const SongListModel& list)
{
    QStringList lines{kSongListHeader};
    for (int row = 0; row < list.Count(); ++row)
        lines << SongListNumberOf(list.Text(row, SongListModel::kColumnTitle)) + u'\t' +
                     list.Text(row, SongListModel::kColumnPath);
    return lines;
}

QStringList ExportTextLines(const SongListModel& list)
{
    QStringList lines;
    for (int row = 0; row < list.Count(); ++row)
        if (const std::optional<QString> title = RowTitle(list.Text(row, SongListModel::kColumnTitle)))
            lines << QString::asprintf("%06d\t", row + 1) + *title;
    return lines;
}
