/*
 * Builds the karaoke controller for desktop Flash tests over real parts, and adds helpers that run
 * the event loop, grab the X server and measure pixel shares. FlashDesktopRig creates its members
 * in declaration order, so each one gets references to members declared before it. The constructor
 * then connects the window, karaoke screen, lyric feed and timers through callbacks, creates the
 * Flash song with its view host, and shows the window. Tests wait with WaitUntil and check the
 * result with GrabScreen and ShareOf.
 */
#pragma once

// The controller as the main frame wires it for Flash songs, over the real
// pieces: the video window with its surface, Flash slot and lyrics layer, the
// karaoke screen, the GStreamer engines for the background video and the
// next song, the Flash player on Ruffle, and a main frame that receives the
// movie's end.

#include "app/display_timers.h"
#include "app/engine_factory.h"
#include "app/flash_song.h"
#include "app/lyric_feed.h"
#include "app/main_frame.h"
#include "app/playback_context.h"
#include "app/song_opener.h"
#include "app/song_screen.h"
#include "app/sound_routing.h"
#include "platform/profile.h"
#include "screen/flash_view.h"
#include "screen/karaoke_screen.h"
#include "screen/karaoke_screen_settings.h"
#include "screen/lyrics_layer.h"
#include "screen/video_surface.h"
#include "screen/video_window.h"
#include "songs/lyric_table.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include "../app/frame_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <memory>

// The karaoke screen as the controller drives it.
class KaraokeSongScreen : public SongScreen {
public:
    // Holds references only, so the screen and window must outlive this adapter; the rig declares
    // both before it.
    KaraokeSongScreen(CKaraokeScreen& screen, CVideoDlg& window) : s_(screen), window_(window) {}
    void ResetLyrics() override { s_.ResetLyrics(); }
    void SetState(int state) override { s_.SetState(state); }
    int GetState() const override { return s_.GetState(); }
    void SetNextLine(const char16_t* text) override { s_.SetNextLine(QString::fromUtf16(text)); }
    void SetSungText(const char16_t* text) override { s_.SetSungText(QString::fromUtf16(text)); }
    void AppendSungText(const char16_t* text) override { s_.AppendSungText(QString::fromUtf16(text)); }
    void SetLineDuration(int ms) override { s_.SetLineDuration(ms); }
    void ToggleLineSelector() override { s_.SetCurrentLine(s_.CurrentLine() != 0 ? 0 : 1); }
    void SetTitles(const QString& title, const QString& subtitle) override
    {
        s_.SetSongTitle(title);
        s_.SetSubtitle(subtitle);
    }
    QString SongTitle() const override { return s_.SongTitle(); }
    void SetDisplayMode(int mode) override { s_.SetDisplayMode(mode); }
    void SetSmoothWipe(int on) override { s_.SetSmoothWipe(on); }
    // CD+G is not drawn here: loading always reports failure and updates do nothing.
    bool LoadCdg(const std::filesystem::path&) override { return false; }
    void UpdateCdg(unsigned) override {}
    void ApplyFontSettings(int choice) override { s_.ApplyFontSettings(choice); }
    void ShowStatusText(const QString& text) override { s_.ShowStatusText(text); }
    void ResetNumber() override { s_.ResetNumber(); }
    void SetShowNextSong(int on) override { s_.SetShowNextSong(on); }
    bool ShowingScore() const override { return s_.ScoreScreen() != 0; }
    void SetOutputRect(int x, int y, int width, int height) override
    {
        // The screen's output rectangle and the window's lyrics placement get the same rectangle,
        // so drawing and placement agree.
        s_.SetOutputRect(x, y, width, height);
        window_.PlaceLyrics(QRect(x, y, width, height));
    }

private:
    CKaraokeScreen& s_;
    CVideoDlg& window_;
};

// Runs the event loop until `done` holds, at most `boundMs`.
inline bool WaitUntil(const std::function<bool()>& done, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    // Each round processes events for at most 10 ms, so the deadline is overshot by about that
    // much at most.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Checks again after the loop, so a condition that became true in the last round still counts.
    return done();
}

// What the X server shows over `rect` (screen coordinates).
inline QImage GrabScreen(const QRect& rect)
{
    // Window id 0 grabs from the whole screen, not from one widget; RGB32 gives every shot the
    // same pixel format for the tests.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The share of pixels of `image` inside `area` for which `test` holds.
inline double ShareOf(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    // Clipping keeps pixel() inside the image: a 10x10 area over an image only 5 wide yields 50
    // pixels, and an area fully outside yields 0.
    const QRect inside = area.intersected(image.rect());
    long count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    const long all = static_cast<long>(inside.width()) * inside.height();
    return all > 0 ? static_cast<double>(count) / all : 0.0;
}

// Gives the karaoke screen read access to the rig's settings and play state; the default font size
// is fixed at 40 and setting it does nothing.
struct ProgramSettingsView final : KaraokeScreenSettings {
    ProgramSettingsView(AppSettings& s, const PlayState& p) : settings(s), play(p) {}
    int MediaKind() const override { return play.mediaKind; }
    int Background() const override { return settings.Background; }
    std::uint32_t BackGroundVideoColor() const override { return settings.BackGroundVideoColor; }
    int ReservedListEnable() const override { return settings.ReservedListEnable; }
    int DefaultFontSizeValue() const override { return 40; }
    void SetDefaultFontSizeValue(int) override {}
    AppSettings& settings;
    const PlayState& play;
};

struct FlashDesktopRig {
    // Members are built in declaration order, whatever the order in this list, so context receives
    // the already-built settings, state, players, factory, table, frame, screen and window.
    // GStreamer's fakesink with sync=true discards output while keeping to the clock.
    explicit FlashDesktopRig(const std::filesystem::path& backgroundVideo)
        : table(std::make_unique<LyricTable>()),
          factory("fakesink sync=true"),
          profile(system.profilePath()),
          frame(system.Environment()),
          video(state, dock, profile),
          screenSettings(settings, state),
          karaoke(screenSettings),
          songScreen(karaoke, video),
          context{settings, state, players, factory, *table, &frame, &songScreen, nullptr, &video, {}},
          sound(context),
          feed(context),
          opener(context, sound, feed, timers, dialogs, profile)
    {
        table->Init();
        table->Clear();
        karaoke.SetScreenDpi(96);
        karaoke.SetSingerIcons(QImage(), QImage(), QImage());
        karaoke.SetLogicalSize(1920, 1080);
        karaoke.ApplyFontSettings(0);
        // These lambdas capture this, so they stay valid only while the rig lives.
        video.videoEngine = [this] { return players.video.get(); };
        video.screen.setLogicalSize = [this](int w, int h) { karaoke.SetLogicalSize(w, h); };
        video.screen.setSplitMode = [this](int on) { karaoke.SetSplitMode(on); };
        video.screen.setOutputRect = [this](int x, int y, int w, int h) {
            songScreen.SetOutputRect(x, y, w, h);
        };
        // Typed digits and Enter and Escape presses are only recorded here, for the tests to read.
        video.songNumberChar = [this](QChar c) { typed += c; };
        video.enterKey = [this] { ++enters; };
        video.escapeKey = [this] { ++escapes; };
        video.Lyrics()->draw = [this](QImage& image, int) { karaoke.Draw(image); };
        video.Lyrics()->splitMode = [this] { return karaoke.SplitMode() != 0; };
        feed.drawPositionFrame = [this] { video.Lyrics()->DrawPositionTick(); };
        feed.drawScreenFrame = [this] { video.Lyrics()->DrawScreenTick(); };
        timers.onTimer = [this](int id) { feed.OnTimer(id); };
        opener.SetMediaFiles(QString(), QString::fromStdString(backgroundVideo.string()));

        // The host gets the window, its Flash slot, a query for full screen, and the ruffle folder
        // under the program directory.
        auto host = std::make_unique<FlashViewHost>(
            &video, video.FlashSlot(), [this] { return video.IsFullScreen() != 0; },
            std::filesystem::path(SONADRI_PROGRAM_DIR) / "ruffle");
        // Records the runtime once the host creates it.
        host->runtimeMade = [this](RuffleRuntime* made) { runtime = made; };
        flash = std::make_unique<FlashSong>(context, opener, sound, std::move(host));
        flash->SetNotifyWindow(&frame);
        ConnectFlashEnd(frame.hooks(), *flash);
        ConnectFlashToVideoWindow(video, *flash);

        video.setGeometry(100, 100, 640, 480);
        video.show();
        state.videoStarted = 1;
        // The arguments are edges, not a size: 740 and 580 are 100 + 640 and 100 + 480, matching
        // the geometry set above.
        video.LayoutVideo(100, 100, 740, 580);
    }
    ~FlashDesktopRig()
    {
        // Timers stop first so that no OnTimer reaches the feed during teardown. The Flash song
        // then goes before the video stops, and the engines are released last.
        timers.Stop();
        flash.reset();
        opener.StopVideo();
        players = {};
    }

    // The picture's screen rectangle.
    QRect Picture() const { return video.GetVideoRect(); }

    FakeSystem system;
    AppSettings settings;
    PlayState state;
    Players players;
    DockOffset dock;
    std::unique_ptr<LyricTable> table;
    GstEngineFactory factory;
    Profile profile;
    CMainFrame frame;
    CVideoDlg video;
    ProgramSettingsView screenSettings;
    CKaraokeScreen karaoke;
    KaraokeSongScreen songScreen;
    ScriptedDialogs dialogs;
    PlaybackContext context;
    SoundRouting sound;
    LyricFeed feed;
    DisplayTimers timers;
    SongOpener opener;
    std::unique_ptr<FlashSong> flash;
    // Stays null until the host reports a runtime.
    RuffleRuntime* runtime = nullptr;
    QString typed;
    int enters = 0;
    int escapes = 0;
};
