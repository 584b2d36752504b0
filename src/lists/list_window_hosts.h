#pragma once

#include <QRect>
#include <QString>

#include <optional>

// What the list windows ask of the program. The main frame implements
// both; tests record the calls.

// The play-list window's calls into the main frame.
class PlayListHost {
public:
    virtual ~PlayListHost() = default;
    // The title the next PlayFile shows for its song (the frame's title for
    // the song about to start); set before PlayFile.
    virtual void SetSongTitle(const QString& title) = 0;
    // Plays the song at `path` (the frame's PlayFile).
    virtual void PlayFile(const QString& path) = 0;
    // Queues the song at `path` under its number, at the head of the queue
    // or at its end (the frame's ReserveNumberedSong).
    virtual void ReserveNumberedSong(const QString& path, int number, bool atTop) = 0;
    // The folder the program file is in, without a trailing slash.
    virtual QString ProgramFolder() const = 0;
    // The player window's frame on the screen; nothing while it does not exist.
    virtual std::optional<QRect> PlayerWindowRect() const = 0;
    // The play list was hidden from its close spot: the player window's
    // play-list switch becomes 0 (hidden) and the player window repaints.
    virtual void PlayListHidden() = 0;
};

// The reserved-list window's calls into the main frame.
class ReservedListHost {
public:
    virtual ~ReservedListHost() = default;
    // Shows the queue's count, numbers and next title on the karaoke screen.
    virtual void ShowReservedOnScreen() = 0;
    // The play list's current row becomes none (-1), and it repaints.
    virtual void ClearPlayListCurrentItem() = 0;
    // The play list repaints (its caption follows the mode).
    virtual void RepaintPlayList() = 0;
};
