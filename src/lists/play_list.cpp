/*
 * Keeps the play list's rows and search results without a window, and picks rows for the next,
 * previous and replay commands. PlayRow hands a row's title and path to the host, then emits
 * rowPlayed. SetQuery runs the search over the same rows and emits queryChanged.
 */
#include "lists/play_list.h"

#include "lists/list_window_hosts.h"
#include "lists/play_list_search.h"
#include "lists/song_list_row.h"
#include "screen/program_state.h"

PlayList::PlayList(PlayListHost& host, const AppSettings& settings, QObject* parent)
    : QObject(parent), host_(host), settings_(settings), search_(new PlayListSearch(rows_, this))
{
}

PlayList::~PlayList() = default;

bool PlayList::SongListMode() const
{
    return settings_.ReservedListEnable != 0;
}

std::optional<int> PlayList::NextRow() const
{
    // With no current row (-1) in a non-empty list this yields row 0; an empty list gives -1 >=
    // -1, so nothing.
    const int row = rows_.currentItem();
    if (row >= rows_.Count() - 1)
        return std::nullopt;
    return row + 1;
}

std::optional<int> PlayList::PreviousRow() const
{
    const int row = rows_.currentItem();
    if (row <= 0 || row >= rows_.Count())
        return std::nullopt;
    return row - 1;
}

std::optional<int> PlayList::ReplayRow() const
{
    if (rows_.Count() == 0)
        return std::nullopt;
    const int row = rows_.currentItem();
    return row >= 0 ? row : 0;
}

void PlayList::PlayRow(int row)
{
    if (row < 0 || row >= rows_.Count())
        return;
    const QString path = rows_.Text(row, SongListModel::kColumnPath);
    const QString text = rows_.Text(row, SongListModel::kColumnTitle);
    // Text without a separator is the title as it stands; otherwise only the part RowTitle
    // extracts is shown, and nothing is handed on when it yields none.
    if (RowSeparator(text) < 0)
        host_.SetSongTitle(text);
    else if (const std::optional<QString> title = RowTitle(text))
        host_.SetSongTitle(*title);
    host_.PlayFile(path);
    emit rowPlayed(row);
    if (!SongListMode())
        rows_.SetCurrentItem(row);
}

void PlayList::SetQuery(const QString& query)
{
    query_ = query;
    // An empty query leaves found() holding the last results; the window goes back to the main
    // rows on queryChanged.
    if (!query.isEmpty())
        found_.SetResults(rows_.Snapshot(), search_->Find(query));
    emit queryChanged(query_);
}
