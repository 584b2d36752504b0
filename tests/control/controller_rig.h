/*
 * Wires the playback controller's classes into one struct for tests to drive, with the fakes
 * recording into one shared journal that Take hands back and empties. The initialiser passes
 * members into one another: the context refers to settings, state, players, factory and table, and
 * sound, feed and opener are built on the context. Each member must therefore be declared after
 * the members it is built from. The constructor body then fills the pointers the context started
 * without, and wires volume, timers and now-playing as the frame does.
 */
#pragma once

// The playback controller's classes wired as the main frame wires them, over
// fake engines, a recording screen and a recording player window.

#include "support/fake_engines.h"
#include "support/recording_player_window.h"
#include "support/recording_screen.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include "control/display_timers.h"
#include "control/engine_factory.h"
#include "control/lyric_feed.h"
#include "control/playback_context.h"
#include "control/song_opener.h"
#include "control/sound_routing.h"
#include "platform/profile.h"
#include "screen/video_area.h"
#include "songs/lyric_table.h"

#include <QObject>

#include <memory>

// Makes fake engines that share the rig's journal.
class FakeEngineFactory : public EngineFactory {
public:
    // The factory keeps a pointer to the rig's journal, so every engine it makes later records
    // into the same list.
    explicit FakeEngineFactory(EngineJournal* journal) : journal_(journal) {}
    // Hands ownership of a new fake to the caller and keeps a non-owning pointer to the latest one
    // in audio. audioCreateFails is copied in when the engine is made, so it must be set before
    // that call.
    std::unique_ptr<AudioEngine> MakeAudioEngine() override
    {
        auto engine = std::make_unique<FakeAudioEngine>(journal_);
        engine->createFails = audioCreateFails;
        audio = engine.get();
        ++audioMade;
        return engine;
    }
    // rendererFlag stays -1 until a video engine is made, then holds the flag the last request
    // passed.
    std::unique_ptr<VideoEngine> MakeVideoEngine(int rendererFlag) override
    {
        auto engine = std::make_unique<FakeVideoEngine>(journal_);
        video = engine.get();
        this->rendererFlag = rendererFlag;
        ++videoMade;
        return engine;
    }
    FakeAudioEngine* audio = nullptr;
    FakeVideoEngine* video = nullptr;
    int audioMade = 0;
    int videoMade = 0;
    int rendererFlag = -1;
    bool audioCreateFails = false;

private:
    EngineJournal* journal_;
};

// The video window's picture area at a fixed place.
class FakeVideoArea : public VideoArea {
public:
    // A fixed rectangle that tests can compare against; no picture sink is given.
    QRect GetVideoRect() const override { return rect; }
    VideoPictureSink* PictureSink() override { return nullptr; }
    void ShowPictureSurface(bool show) override { surfaceShown = show; }
    QRect rect{100, 200, 399, 300};
    bool surfaceShown = true;
};

struct ControllerRig {
    ControllerRig()
        : table(std::make_unique<LyricTable>()),
          factory(&journal),
          midi(&journal),
          profile(QString::fromStdString((folder.path() / "Sonadri.ini").string())),
          context{settings, state, players, factory, *table, nullptr, nullptr, nullptr, nullptr, {}},
          sound(context),
          feed(context),
          opener(context, sound, feed, timers, dialogs, profile)
    {
        // The lyric table is initialised and then emptied, so no song's lyrics are loaded when a
        // test starts.
        table->Init();
        table->Clear();
        // The four pointers left null in the context's initialiser (event target, screen, player
        // window, video area) are set here to the rig's own members.
        players.midi = &midi;
        context.eventTarget = &frame;
        context.screen = &screen;
        context.playerWindow = &window;
        window.play = &state;
        context.videoArea = &area;
        // Volume changes from the window reach SoundRouting, and timer ticks reach the lyric feed,
        // as the frame routes them.
        window.SetVolumeHandler([this](int v) { sound.SetVolume(v); });
        timers.onTimer = [this](int id) { feed.OnTimer(id); };
        // Paths for the applause sound and the background video; only the fake engines see them.
        opener.SetMediaFiles(QStringLiteral("/program/applause.mp3"),
                             QStringLiteral("/program/video.mpg"));
        // The window follows what plays, as the frame wires it.
        FollowNowPlaying(context.now, window, &frame);
    }

    // The engine calls since the last Take, then a fresh journal.
    EngineJournal Take() { return std::exchange(journal, {}); }

    TempDir folder;
    EngineJournal journal;
    AppSettings settings;
    PlayState state;
    Players players;
    std::unique_ptr<LyricTable> table;
    FakeEngineFactory factory;
    FakeMidiEngine midi;
    RecordingScreen screen;
    RecordingPlayerWindow window;
    FakeVideoArea area;
    QObject frame;
    ScriptedDialogs dialogs;
    Profile profile;
    PlaybackContext context;
    SoundRouting sound;
    LyricFeed feed;
    DisplayTimers timers;
    SongOpener opener;
};
