#include "control/lyric_feed.h"

#include "control/display_timers.h"
#include "control/media_adapters.h"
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
    PlayerWindow* window = c.playerWindow;
    SongScreen* screen = c.screen;
    const int cursor = feed_.cursor;

    // The adapter of the kind that plays reads its position and says what follows.
    struct Tick final : PositionTick {
        LyricFeed& feed;
        PlayerWindow* window;
        SongScreen* screen;
        long lyricPosition = -1;  // the position the lyric step ran on; -1: none

        Tick(LyricFeed& owner, PlayerWindow* w, SongScreen* s) : feed(owner), window(w), screen(s) {}
        void ShowTimes(long elapsed, long total) override
        {
            if (window)
                window->SetTimes(ClampToInt(elapsed), ClampToInt(total));
        }
        void StepLyrics(LyricClock clock, long position, bool present) override
        {
            const long at = clock == LyricClock::kMidi ? MidiLyricPosition(position) : position;
            feed.StepTimedLyrics(clock, at, present);
            lyricPosition = present ? at : -1;
        }
        void ClearTitlesAfter(long position, bool keepScore) override
        {
            if (!screen || position < kTitlesEndMs || (keepScore && screen->ShowingScore()))
                return;
            screen->ResetLyrics();
            screen->SetState(kScreenPlaying);
        }
        void ShowCdgAt(long position) override
        {
            if (screen)
                screen->UpdateCdg(static_cast<unsigned>(std::max(position, 0L) / 10));
        }
    } tick(*this, window, screen);
    if (c.media)
        c.media->Current().OnPositionTick(tick);
    const long lyricPosition = tick.lyricPosition;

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

void LyricFeed::StepTimedLyrics(LyricClock clock, long lyricPositionMs, bool present)
{
    if (context_.screen)
        SyncTimedLyrics(context_.table, feed_, clock, lyricPositionMs, present, *context_.screen);
}

void LyricFeed::SyncTimedLyricsAudio(long positionMs)
{
    StepTimedLyrics(LyricClock::kAudio, positionMs, context_.players.audio != nullptr);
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
    screen->SetState(kScreenTitles);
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
