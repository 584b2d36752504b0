#include "control/lyric_feed.h"

#include "control/display_timers.h"
#include "control/file_worker.h"
#include "control/media_adapters.h"
#include "control/now_playing.h"
#include "control/playback_context.h"
#include "control/side_files.h"
#include "control/song_path.h"
#include "control/song_screen.h"
#include "screen/player_window.h"
#include "songs/lyric_table.h"

#include <algorithm>
#include <memory>

namespace {

// Wake-ups a position tick may lead to.
constexpr int kWakesPerTick = 3;

// A video or Flash song without timed lyrics clears the intro titles after this, in ms.
constexpr long kTitlesEndMs = 6001;


QString TableText(const char16_t* text)
{
    return QString::fromUtf16(text, static_cast<qsizetype>(TextLength(text, kLyricHeaderUnits)));
}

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

void LyricFeed::LoadLyricsForSong(const QString& path, int lyricType, const LyricTable* read)
{
    // The whole feed starts again: a line left pending by the last song would
    // push this song's second line over its first.
    feed_ = LyricFeedState{};
    ++loads_;
    LyricTable& table = context_.table;
    table.Clear();
    SongScreen* screen = context_.screen;
    const QString queuedTitle = context_.state.queuedTitle;
    bool late = false;

    switch (lyricType) {
    case kLyricTypeMidi:
        if (read)
            table = *read;
        else
            table.LoadMidiLyrics(ToFsPath(path));
        if (screen) {
            SetDisplayMode(1);
            screen->SetSmoothWipe(0);
        }
        break;
    case kLyricTypeKym:
        if (read)
            table = *read;
        else
            table.LoadKym(ToFsPath(path));
        if (screen)
            SetDisplayMode(1);
        break;
    default:
        if (worker_) {
            ReadSideFilesAside(path, queuedTitle);
            late = true;
        } else
            LoadSideFiles(path);
        break;
    }
    ShowSongTitles(path);
    if (late)
        lateTitle_ = context_.state.currentSongTitle;
}

void LyricFeed::ShowSongTitles(const QString& path)
{
    SongScreen* screen = context_.screen;
    if (!screen)
        return;
    screen->ResetLyrics();
    PlayState& state = context_.state;
    const LyricTable& table = context_.table;
    const QString title = SongTitleFor(TableText(table.title), state.queuedTitle, path);
    // The queued title belongs to this song only, whether it was shown or not.
    state.queuedTitle.clear();
    screen->SetTitles(title, TableText(table.artist));
    screen->SetState(kScreenTitles);
    TakeShownTitle(*screen);
}

// The title the screen shows is the song's, on the player window too (it
// follows the owner).
void LyricFeed::TakeShownTitle(SongScreen& screen)
{
    const QString shown = screen.SongTitle();
    if (shown.isEmpty())
        return;
    context_.now.SetTitle(shown);
}

void LyricFeed::LoadSideFiles(const QString& path)
{
    SetDisplayMode(0);
    SideFileLyrics read = ReadSideFiles(ToFsPath(path), context_.table);
    ApplySideFiles(read);
}

void LyricFeed::ApplySideFiles(SideFileLyrics& read)
{
    LyricTable& table = context_.table;
    SongScreen* screen = context_.screen;
    switch (read.kind) {
    case SideFileLyrics::Kind::kXml:
        table = *read.table;
        if (table.count >= 1) {
            if (screen)
                screen->SetSmoothWipe(0);
            SetDisplayMode(1);
        }
        break;
    case SideFileLyrics::Kind::kLrc:
        table = *read.table;
        if (table.count >= 1) {
            if (screen)
                screen->SetSmoothWipe(1);
            SetDisplayMode(1);
        }
        break;
    case SideFileLyrics::Kind::kCdg:
        if (screen && screen->LoadCdg(read.cdg, std::move(read.cdgStream)))
            SetDisplayMode(2);
        break;
    case SideFileLyrics::Kind::kNone:
        break;
    }
}

// The side files load once read, if the song still plays; until then the
// song shows the titles of a song without them.
void LyricFeed::ReadSideFilesAside(const QString& path, const QString& queuedTitle)
{
    SetDisplayMode(0);
    const std::uint64_t number = loads_;
    // A copy of the cleared table carries the code page the text is read through.
    auto blank = std::make_shared<const LyricTable>(context_.table);
    worker_->Run([this, number, path, queuedTitle, blank]() -> std::function<void()> {
        auto read = std::make_shared<SideFileLyrics>(ReadSideFiles(ToFsPath(path), *blank));
        return [this, number, path, queuedTitle, read] {
            if (number != loads_ || context_.state.currentSongPath != path)
                return;
            ApplySideFiles(*read);
            ShowLateTitles(path, queuedTitle, lateTitle_);
        };
    });
}

// Side files read late: their lyrics take over from the titles of a song
// without them, unless a title was given since (a song played again keeps
// its own).
void LyricFeed::ShowLateTitles(const QString& path, const QString& queuedTitle, const QString& shownTitle)
{
    SongScreen* screen = context_.screen;
    const LyricTable& table = context_.table;
    const QString tableTitle = TableText(table.title);
    const QString artist = TableText(table.artist);
    if (!screen || (tableTitle.isEmpty() && artist.isEmpty()))
        return;
    PlayState& state = context_.state;
    if (state.currentSongTitle != shownTitle) {
        screen->SetTitles(screen->SongTitle(), artist);
        return;
    }
    screen->SetTitles(SongTitleFor(tableTitle, queuedTitle, path), artist);
    TakeShownTitle(*screen);
}
