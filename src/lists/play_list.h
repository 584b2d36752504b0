#pragma once

#include "lists/search_list_model.h"
#include "lists/song_list_model.h"

#include <QObject>
#include <QString>

#include <optional>

class PlayListHost;
class PlayListSearch;
struct AppSettings;

// The play list as the program's rules see it, without a window: its main
// rows (the current row is the play list's song), the search typed over
// them and the rows it found, and which row the next, previous and replay
// commands take. Playing a row hands its title and path to the program.
// The play-list window shows it and passes the user's actions on.
// User-interface thread only.
class PlayList : public QObject {
    Q_OBJECT

public:
    // `host` and `settings` outlive the list.
    PlayList(PlayListHost& host, const AppSettings& settings, QObject* parent = nullptr);
    ~PlayList() override;

    SongListModel& rows() { return rows_; }
    const SongListModel& rows() const { return rows_; }
    // The rows the search found.
    SearchListModel& found() { return found_; }

    // With ReservedListEnable set the list is a numbered song list: its rows
    // are queued, and playing one leaves the current row as it is.
    bool SongListMode() const;

    // The row after the current one; none at the last row.
    std::optional<int> NextRow() const;
    // The row before the current one; none at the first row, without a
    // current row or past the end.
    std::optional<int> PreviousRow() const;
    // The row Play starts when no song is loaded: the current row, else the
    // first; none for an empty list.
    std::optional<int> ReplayRow() const;
    // Plays main row `row` under its title (nothing for no such row); in
    // play-list mode it becomes the current row.
    void PlayRow(int row);

    // The search typed: the rows it finds fill found(); empty shows the
    // main rows again.
    const QString& query() const { return query_; }
    void SetQuery(const QString& query);
    void ClearSearch() { SetQuery(QString()); }

signals:
    // The search changed (also when the program cleared it).
    void queryChanged(const QString& query);
    // Row `row` was handed to the program to play.
    void rowPlayed(int row);

private:
    PlayListHost& host_;
    const AppSettings& settings_;
    SongListModel rows_;
    SearchListModel found_;
    PlayListSearch* search_;
    QString query_;
};
