#pragma once

#include "control/song_reservations.h"
#include "lists/song_list_model.h"

#include <QPointer>
#include <QString>

class SongOpener;
struct PlaybackContext;

// The karaoke screen's queue display, as the queue writes it.
class ReservedScreen {
public:
    virtual ~ReservedScreen() = default;
    // The number of songs queued.
    virtual void SetQueueCount(int count) = 0;
    // The queued songs' numbers, each after two blanks.
    virtual void SetQueuedNumbers(const QString& numbers) = 0;
    // The next song's title, as its row gives it (a leading blank kept).
    virtual void SetNextSongTitle(const QString& title) = 0;
};

// The file name of `path` without its folder and its extension (the text
// from its last dot on).
QString SongFileName(const QString& path);
// The queue texts: "%06d - %s" of a number and the file name; "%s - %s" of
// the file name and a title.
QString NumberedQueueText(int number, const QString& path);
QString TitledQueueText(const QString& path, const QString& title);

// What the karaoke screen shows of a queue: the count, two blanks and the
// number of each of the first six rows that has one, and the head row's title.
struct ReservedDisplay {
    int count = 0;
    QString numbers;
    QString nextTitle;
};
ReservedDisplay ReservedDisplayOf(const SongListModel& queue);

// The reserved-song queue over the reserved list's rows (row 0 plays next):
// songs asked for while another plays wait there; one asked for while
// nothing plays and nothing waits plays at once. Every change is mirrored
// on the karaoke screen. User-interface thread only.
class ReservedQueue final : public SongReservations {
public:
    // Everything passed in outlives the queue.
    ReservedQueue(PlaybackContext& context, SongOpener& opener, ReservedScreen& screen);

    // The rows the queue is kept in (the reserved list's); null while there
    // is no reserved list (also once it is gone), and then nothing is queued.
    void SetRows(SongListModel* rows) { rows_ = rows; }
    SongListModel* rows() const { return rows_; }

    void ReserveFile(const QString& path, bool atTop) override;
    void ReserveNumberedSong(const QString& path, int number, bool atTop) override;
    void ReserveTitledSong(const QString& path, const QString& title, bool atTop) override;
    void PlayNextReserved() override;
    void ShowReservedOnScreen() override;

private:
    enum class Handover { kNone, kClearNextTitle, kTitle };
    void Reserve(const QString& path, const QString& text, bool atTop, Handover handover,
                 const QString& title = QString());
    void ReturnToBackgroundVideo();

    PlaybackContext& context_;
    SongOpener& opener_;
    ReservedScreen& screen_;
    QPointer<SongListModel> rows_;
};
