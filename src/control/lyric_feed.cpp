#include "control/lyric_feed.h"

#include "control/display_timers.h"
#include "control/playback_context.h"
#include "control/song_path.h"
#include "control/song_screen.h"
#include "screen/player_window.h"
#include "songs/lyric_table.h"

#include <algorithm>

namespace {

// Wake-ups a position tick may lead to.
constexpr int kWakesPerTick = 3;

// A video or Flash song without timed lyrics clears the intro titles after this, in ms.
constexpr long kTitlesEndMs = 6001;

int ClampToInt(long value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(value);
}

}  // namespace

bool ShowNextSongAt(int totalMs, int elapsedMs)
{
    const long long remaining = static_cast<long long>(totalMs) - elapsedMs;
    return remaining > 20000 && remaining < 30000;
}

void LyricFeed::OnTimer(int id)
{
    if (id == IDT_POSITION_TICK)
        OnPositionTick();
    else if (id == IDT_LYRIC_WAKE)
        OnPositionTick(true);
    else if (id == IDT_SCREEN_TICK)
        OnScreenTick();
}

void LyricFeed::OnScreenTick()
{
    int& countdown = context_.state.countdown;
    if (countdown == 1 && submitTypedNumber)
        submitTypedNumber();
    if (countdown > 0)
        --countdown;
    if (drawScreenFrame)
        drawScreenFrame();
}

void LyricFeed::OnPositionTick(bool wake)
{
    PlaybackContext& c = context_;
    Players& players = c.players;
    PlayerWindow* window = c.playerWindow;
    SongScreen* screen = c.screen;
    const int mode = c.state.lyricDisplayMode;
    const int cursor = feed_.cursor;
    // The position the lyric step ran on; -1 when it did not run.
    long lyricPosition = -1;

    auto showTimes = [window](long elapsed, long total) {
        if (window)
            window->SetTimes(ClampToInt(elapsed), ClampToInt(total));
    };
    auto clearTitles = [screen] {
        if (screen) {
            screen->ResetLyrics();
            screen->SetState(2);
        }
    };

    switch (c.state.mediaKind) {
    case kMediaVideo: {
        VideoEngine* video = players.video.get();
        const long position = video ? video->GetPosition() : 0;
        if (video)
            showTimes(position, video->GetDuration());
        if (mode == 1) {
            SyncTimedLyricsVideo(position);
            lyricPosition = video ? position : -1;
        }
        else if (video && screen && !screen->ShowingScore() && position >= kTitlesEndMs)
            clearTitles();
        break;
    }
    case kMediaAudio: {
        AudioEngine* audio = players.audio.get();
        const long position = audio ? audio->GetPosition() : 0;
        if (audio)
            showTimes(position, audio->GetDuration());
        if (mode == 1) {
            SyncTimedLyricsAudio(position);
            lyricPosition = audio ? position : -1;
        }
        else if (mode == 2 && audio && screen)
            screen->UpdateCdg(static_cast<unsigned>(std::max(position, 0L) / 10));
        break;
    }
    case kMediaMidi:
        // Without a MIDI output there is no player to ask.
        if (MidiEngine* midi = players.midi) {
            const long position = midi->GetPosition();
            showTimes(position, midi->GetLengthMs());
            if (mode == 1) {
                SyncTimedLyricsMidi(position);
                lyricPosition = MidiLyricPosition(position);
            }
        }
        break;
    case kMediaFlash:
        if (c.flash.position && c.flash.duration) {
            const long elapsed = c.flash.position();
            showTimes(elapsed, c.flash.duration());
            if (elapsed >= kTitlesEndMs)
                clearTitles();
        }
        break;
    default:
        break;
    }

    if (window && screen)
        screen->SetShowNextSong(ShowNextSongAt(window->TotalMs(), window->ElapsedMs()) ? 1 : 0);
    if (drawPositionFrame)
        drawPositionFrame();
    if (feed_.cursor != cursor && showEntryNow)
        showEntryNow();
    if (!wake)
        wakesLeft_ = kWakesPerTick;
    if (lyricPosition >= 0 && wakeIn && screen && wakesLeft_ > 0) {
        const long due = MsToNextEntry(c.table, feed_, lyricPosition);
        if (due >= 0 && due < kPositionTickMs) {
            --wakesLeft_;
            wakeIn(static_cast<int>(due));
        }
    }
}

void LyricFeed::SyncTimedLyricsVideo(long positionMs)
{
    if (context_.screen)
        SyncTimedLyrics(context_.table, feed_, LyricClock::kVideo, positionMs,
                        context_.players.video != nullptr, *context_.screen);
}

void LyricFeed::SyncTimedLyricsAudio(long positionMs)
{
    if (context_.screen)
        SyncTimedLyrics(context_.table, feed_, LyricClock::kAudio, positionMs,
                        context_.players.audio != nullptr, *context_.screen);
}

void LyricFeed::SyncTimedLyricsMidi(long positionMs)
{
    if (context_.screen)
        SyncTimedLyrics(context_.table, feed_, LyricClock::kMidi, MidiLyricPosition(positionMs),
                        true, *context_.screen);
}

void LyricFeed::SetDisplayMode(int mode)
{
    context_.state.lyricDisplayMode = mode;
    if (context_.screen)
        context_.screen->SetDisplayMode(mode);
}

void LyricFeed::LoadLyricsForSong(const QString& path, int lyricType)
{
    // The whole feed starts again: a line left pending by the last song would
    // push this song's second line over its first.
    feed_ = LyricFeedState{};
    LyricTable& table = context_.table;
    table.Clear();
    SongScreen* screen = context_.screen;

    switch (lyricType) {
    case 1:
        table.LoadMidiLyrics(ToFsPath(path));
        if (screen) {
            SetDisplayMode(1);
            screen->SetSmoothWipe(0);
        }
        break;
    case 3:
        table.LoadKym(ToFsPath(path));
        if (screen)
            SetDisplayMode(1);
        break;
    default:
        LoadSideFiles(path);
        break;
    }

    if (!screen)
        return;
    screen->ResetLyrics();
    PlayState& state = context_.state;
    const QString title = SongTitleFor(
        QString::fromUtf16(table.title, static_cast<qsizetype>(TextLength(table.title, kLyricHeaderUnits))),
        state.queuedTitle, path);
    // The queued title belongs to this song only, whether it was shown or not.
    state.queuedTitle.clear();
    screen->SetTitles(title, QString::fromUtf16(table.artist, static_cast<qsizetype>(
                                                                  TextLength(table.artist, kLyricHeaderUnits))));
    screen->SetState(1);
}

void LyricFeed::LoadSideFiles(const QString& path)
{
    LyricTable& table = context_.table;
    SongScreen* screen = context_.screen;
    SetDisplayMode(0);
    const std::filesystem::path song = ToFsPath(path);
    if (const auto xml = FindSideFile(song, "XML")) {
        table.LoadXml(*xml);
        if (table.count >= 1) {
            if (screen)
                screen->SetSmoothWipe(0);
            SetDisplayMode(1);
        }
    } else if (const auto lrc = FindSideFile(song, "LRC")) {
        table.LoadLrcAnsi(*lrc);
        if (table.count < 1)
            table.LoadLrc(*lrc);
        if (table.count >= 1) {
            if (screen)
                screen->SetSmoothWipe(1);
            SetDisplayMode(1);
        }
    } else if (const auto cdg = FindSideFile(song, "cdg")) {
        if (screen && screen->LoadCdg(*cdg))
            SetDisplayMode(2);
    }
}
