#pragma once

#include "control/lyric_step.h"

#include <QString>

#include <cstdint>
#include <functional>

class FileWorker;
struct PlaybackContext;
struct LyricTable;
struct SideFileLyrics;
class SongScreen;

// Whether the next-song box shows with `totalMs` and `elapsedMs` of the song:
// while more than 20000 and less than 30000 ms remain.
bool ShowNextSongAt(int totalMs, int elapsedMs);

// The two display ticks: every 30 ms the player of the current kind is asked
// for its position, the lyric lines due (or the CD+G picture) go to the
// karaoke screen and the screen is drawn; every 64 ms the number-entry
// countdown runs and the upper part of the split screen is drawn. Also loads
// a song's lyrics and titles.
class LyricFeed {
public:
    explicit LyricFeed(PlaybackContext& context) : context_(context) {}

    // One tick of timer IDT_POSITION_TICK, IDT_LYRIC_WAKE or IDT_SCREEN_TICK;
    // other ids are ignored.
    void OnTimer(int id);
    // The position tick; when the next lyric entry falls due before the next
    // tick, it asks for a wake-up at that moment (wakeIn), which runs the
    // same step. A wake-up that finds the entry not yet due asks again, a few
    // times a tick at most: a MIDI position moves in steps of the
    // synthesiser's period, and a paused song's not at all.
    void OnPositionTick(bool wake = false);
    void OnScreenTick();

    // Loads the lyrics of `path` (lyricType 1 MIDI, 3 KYM, 2 side files) into
    // the lyric table, sets the display mode and the titles (the screen's,
    // the player window's and the song's), and puts the screen into its
    // title state. With a file worker, side files are found and read on it
    // and load once read, while the song still plays: the song starts with
    // the titles of a song without them, and a slow folder or a large file
    // never holds the caller. A MIDI or KYM song's table read already (off
    // this thread, `read`) is taken as it is; else it is read here.
    void LoadLyricsForSong(const QString& path, int lyricType, const LyricTable* read = nullptr);
    // Side files are read on `worker` (null: on the calling thread).
    void ReadSideFilesOn(FileWorker* worker) { worker_ = worker; }
    // Side files still being read belong to no song any more (it stopped).
    void DropPendingLyrics() { ++loads_; }

    // One lyric step on the audio player's position (the position tick steps
    // every kind through its adapter).
    void SyncTimedLyricsAudio(long positionMs);

    const LyricFeedState& state() const { return feed_; }

    // The typed song number is submitted as Enter would (number entry).
    std::function<void()> submitTypedNumber;
    // Draws the screen for the 30 ms tick (the lower part in split mode).
    std::function<void()> drawPositionFrame;
    // Draws the upper parts of the split screen for the 64 ms tick.
    std::function<void()> drawScreenFrame;
    // Asks for a wake-up (IDT_LYRIC_WAKE) in the given ms.
    std::function<void(int ms)> wakeIn;
    // Shows what drawPositionFrame drew at once, after a step that fired a
    // lyric entry (video frames would show it only with the next frame).
    std::function<void()> showEntryNow;

private:
    // One lyric step on the position `lyricPositionMs` of `clock`.
    void StepTimedLyrics(LyricClock clock, long lyricPositionMs, bool present);
    void SetDisplayMode(int mode);
    void LoadSideFiles(const QString& path);
    void TakeShownTitle(SongScreen& screen);
    void ReadSideFilesAside(const QString& path, const QString& queuedTitle);
    void ApplySideFiles(SideFileLyrics& read);
    void ShowSongTitles(const QString& path);
    void ShowLateTitles(const QString& path, const QString& queuedTitle, const QString& shownTitle);

    PlaybackContext& context_;
    FileWorker* worker_ = nullptr;
    QString lateTitle_;        // the title shown while side files are read late
    std::uint64_t loads_ = 0;   // songs whose lyrics were asked for; a late answer for an earlier one is dropped
    LyricFeedState feed_;
    int wakesLeft_ = 0;
};
