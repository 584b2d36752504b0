#pragma once

#include "control/midi_dvd_songs.h"
#include "control/number_entry.h"
#include "control/number_field.h"

#include <QPointer>

#include <memory>

class CMainFrame;
class Dialogs;
class FileWorker;
class FrameLists;
class FramePlayback;
class NumberKeyFilter;
class QWidget;
class SongFolderIndex;
class ZipSongs;

// The song-number entry and the zip songs wired into the main frame: one
// application-wide key filter hands the keys of the player, reserved-list,
// lyrics and video windows (and whatever lies inside them) to the entry,
// Ctrl+F10's command and the lyric feed's timed submission reach it, and
// the song opener's zip songs play here.
class FrameNumbers {
public:
    // The playback side (null: none) gives the karaoke screen, the song
    // opener and the lyric feed; the list side (null: none) the play list,
    // the reserved queue and the queue songs found go to. Both outlive it.
    FrameNumbers(CMainFrame& frame, Dialogs& dialogs, FramePlayback* playback, FrameLists* lists);
    // Takes back what it handed the opener and the feed; the key filter,
    // the zip songs' worker, the folder index and the title reader go, and
    // their answers with them.
    ~FrameNumbers();
    FrameNumbers(const FrameNumbers&) = delete;
    FrameNumbers& operator=(const FrameNumbers&) = delete;

    NumberEntry& entry() { return entry_; }
    MidiDvdSongs& dvdSongs() { return dvd_; }
    // Null without the playback side.
    ZipSongs* zipSongs() const { return zip_.get(); }

    // Whether a key sent to `widget` belongs to the number entry.
    bool ReachesEntry(const QWidget* widget) const;

private:
    CMainFrame& frame_;
    FramePlayback* playback_;
    ScreenNumberField field_;
    MidiDvdSongs dvd_;
    NumberEntry entry_;
    std::unique_ptr<ZipSongs> zip_;
    std::unique_ptr<SongFolderIndex> folders_;
    // Reads the titles of folder songs; its answers reach the entry, so it goes first.
    std::unique_ptr<FileWorker> titles_;
    QPointer<NumberKeyFilter> filter_;
};

// Makes the frame's number entry and zip songs over `playback` and `lists`
// (each may be null) and registers Ctrl+F10's command. The frame owns it
// (AdoptPart): it goes at the start of the shut-down.
FrameNumbers& InstallNumberEntry(CMainFrame& frame, Dialogs& dialogs, FramePlayback* playback, FrameLists* lists);
