#pragma once

#include <QString>

// The reserved-song queue as the rest of the controller reaches it: the
// song-number entry, the play list's reserve commands and the next-song
// command. Row 0 of the queue is the next song. User-interface thread only.
class SongReservations {
public:
    virtual ~SongReservations() = default;

    // Queues a file, its file name (without folder and extension) as the
    // queue text; plays it at once instead when nothing plays and nothing
    // is queued. `atTop` puts it first.
    virtual void ReserveFile(const QString& path, bool atTop) = 0;
    // The same for a numbered song, queued as "%06d - %s" (number, file name).
    virtual void ReserveNumberedSong(const QString& path, int number, bool atTop) = 0;
    // The same for a titled song, queued as "%s - %s" (file name, title).
    virtual void ReserveTitledSong(const QString& path, const QString& title, bool atTop) = 0;
    // Plays the first queued song and takes it off the queue; with an empty
    // queue after a video song, returns to the background video.
    virtual void PlayNextReserved() = 0;
    // Copies the queue's count, up to six song numbers and the next song's
    // title to the karaoke screen.
    virtual void ShowReservedOnScreen() = 0;
};
