// A song whose engine has not answered yet is the current song: a command
// given during its start is kept (pause, resume), ends it (stop, next), waits
// behind it (a reservation) or is applied as it starts (track, key), and a
// failed start is one whatever was pressed meanwhile. The GStreamer players
// answer a start, a pause and a resume later, by an event; the fakes here do
// so when a test says (startPending).

#include "current_song_rig.h"

#include "engines/engine_notice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The fakes answer what they were last asked, as the GStreamer players do.
template <typename Engine>
void AnswerOf(CurrentSongRig& r, const Engine* engine, QEvent::Type type)
{
    if (!engine || !engine->startPending)
        return;
    if (engine->state == kPlayerPlaying)
        r.Notify(type, EC_STARTED);
    else if (engine->state == kPlayerPaused)
        r.Notify(type, EC_PAUSED);
}

void Answer(CurrentSongRig& r)
{
    AnswerOf(r, r.factory.audio, WM_AUDIO_GRAPH_EVENT);
    AnswerOf(r, r.factory.video, WM_VIDEO_GRAPH_EVENT);
}

void Pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// What is starting when the singer acts.
struct Start {
    const char* what;
    const char* song;    // what plays once it answered
    QEvent::Type type;   // the notification its player posts
    std::function<void(CurrentSongRig&)> begin;
};

// The play list [prev.mp3, `middle`, next.mp3], its middle row asked for.
std::function<void(CurrentSongRig&)> PlayMiddle(const char* middle)
{
    return [=](CurrentSongRig& r) {
        r.playList.SetPaths({r.Path("prev.mp3"), r.Path(middle), r.Path("next.mp3")});
        r.playList.SetCurrent(1);
        // Both players answer later from now on, as the GStreamer players do.
        r.factory.audio->startPending = true;
        r.factory.video->startPending = true;
        r.playList.PlayRow(1);
        r.Settle();
    };
}

const Start kStarts[] = {
    {"an MP3", "cur.mp3", WM_AUDIO_GRAPH_EVENT, PlayMiddle("cur.mp3")},
    {"a video", "cur.mkv", WM_VIDEO_GRAPH_EVENT, PlayMiddle("cur.mkv")},
    {"a zip song's MP3, taken out", "first.mp3", WM_AUDIO_GRAPH_EVENT, PlayMiddle("first.zip")},
    {"the applause after an MP3", "applause.mp3", WM_AUDIO_GRAPH_EVENT,
     [](CurrentSongRig& r) {
         r.settings.HasScore = 1;
         r.playList.SetPaths({r.Path("prev.mp3"), r.Path("cur.mp3"), r.Path("next.mp3")});
         r.playList.SetCurrent(1);
         r.playList.PlayRow(1);
         r.factory.audio->startPending = true;
         r.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE);
     }},
};

// What the singer does during the start.
enum class Act { kPause, kPlayPause, kPlayPauseTwice, kStop, kNext, kReserve, kTrack, kKey, kFailPaused };

struct Case {
    Act act;
    const char* name;
    // Heard once the players answered: "=" the starting song, "" nothing.
    const char* heard;
    int window;          // the play button's face then
    const char* mpris;   // MPRIS2's status then
};

const Case kCases[] = {
    // It starts paused: nothing heard, shown paused; a resume plays it.
    {Act::kPause, "Pause", "", kPlayPaused, "Paused"},
    {Act::kPlayPause, "Play/Pause", "", kPlayPaused, "Paused"},
    // The second press resumes it: it plays once started, never started over.
    {Act::kPlayPauseTwice, "Play/Pause twice", "=", kPlayPlaying, "Playing"},
    {Act::kStop, "Stop", "", kPlayStopped, "Stopped"},
    {Act::kNext, "Next", "next.mp3", kPlayPlaying, "Playing"},
    // Waits behind the song starting.
    {Act::kReserve, "a reservation", "=", kPlayPlaying, "Playing"},
    {Act::kTrack, "Ctrl+F12", "=", kPlayPlaying, "Playing"},
    {Act::kKey, "a key step", "=", kPlayPlaying, "Playing"},
    // The next song follows, as after any failed start.
    {Act::kFailPaused, "a failed start answered while paused", "next.mp3", kPlayPlaying, "Playing"},
};

TEST(StartingSong, EachCommandDuringAStartIsKeptAppliedOrEndsIt)
{
    for (const Start& start : kStarts) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " while " + start.what + " starts");
            CurrentSongRig rig;
            rig.settings.ReservedListEnable = c.act == Act::kReserve ? 1 : 0;
            start.begin(rig);
            const bool applause = start.song == std::string("applause.mp3");
            // Nothing is heard of it yet, and nothing is shown playing.
            ASSERT_EQ(rig.context.now.phase(), PlayPhase::kStarting);
            EXPECT_EQ(rig.Heard(), "");
            EXPECT_EQ(rig.MprisStatus(), "Stopped");
            EXPECT_EQ(rig.window.playState, kPlayStopped);
            rig.Take();
            int changes = 0;
            QObject::connect(&rig.context.now, &NowPlaying::changed, &rig.frame, [&] { ++changes; });

            switch (c.act) {
            case Act::kPause:
                rig.commands.PausePlayback();
                break;
            case Act::kPlayPause:
                rig.moves.PlayOrPause();
                break;
            case Act::kPlayPauseTwice:
                rig.moves.PlayOrPause();
                rig.moves.PlayOrPause();
                break;
            case Act::kStop:
                rig.commands.OnStop();
                break;
            case Act::kNext:
                rig.moves.OnNextSong();
                break;
            case Act::kReserve:
                rig.queue.ReserveFile(rig.Path("reserved.mp3"), false);
                break;
            case Act::kTrack:
                rig.commands.OnAudioTrack();
                break;
            case Act::kKey:
                rig.commands.OnKeyShiftUp();
                break;
            case Act::kFailPaused:
                rig.commands.PausePlayback();
                rig.Notify(start.type, EC_START_FAILED);
                break;
            }
            // One announcement for each thing the singer did (or the player answered).
            EXPECT_LE(changes, c.act == Act::kPlayPauseTwice || c.act == Act::kFailPaused ? 2 : 1);
            if (c.act == Act::kFailPaused && !applause) {
                EXPECT_EQ(rig.screen.status, QString::fromUtf16(kStatusCannotPlay));
                EXPECT_EQ(rig.opener.failedStartsInRow(), 1);
            }
            if (c.act == Act::kPause || c.act == Act::kPlayPause) {
                // Shown paused at once, before the player answers.
                EXPECT_EQ(rig.window.playState, kPlayPaused);
                EXPECT_EQ(rig.MprisStatus(), "Paused");
            }
            Pump();
            rig.Settle();
            Answer(rig);
            Answer(rig);

            const std::string heard = std::string(c.heard) == "=" ? start.song : c.heard;
            EXPECT_EQ(rig.Heard(), heard);
            EXPECT_EQ(rig.window.playState, c.window);
            EXPECT_EQ(rig.MprisStatus(), c.mpris);
            // The song that was starting never started over.
            EXPECT_EQ(rig.Starts(start.song), 0);

            switch (c.act) {
            case Act::kPause:
            case Act::kPlayPause:
                // It stands paused; the singer's resume plays it.
                EXPECT_EQ(rig.context.now.phase(), PlayPhase::kPaused);
                rig.moves.PlayOrPause();
                Answer(rig);
                EXPECT_EQ(rig.Heard(), start.song);
                EXPECT_EQ(rig.MprisStatus(), "Playing");
                EXPECT_EQ(rig.Starts(start.song), 0);
                break;
            case Act::kStop:
                // Nothing more is asked for.
                EXPECT_EQ(rig.context.now.phase(), PlayPhase::kStopped);
                EXPECT_EQ(rig.playList.played, std::vector<int>{1});
                break;
            case Act::kReserve:
                EXPECT_EQ(rig.queueRows.Count(), 1);
                break;
            case Act::kTrack:
                if (start.type == WM_VIDEO_GRAPH_EVENT) {
                    // The start's choice is the other track; no channel is cycled.
                    EXPECT_EQ(rig.Only(rig.journal, "video.SelectDefaultAudioTrack"),
                              std::vector<std::string>{"video.SelectDefaultAudioTrack(1)"});
                    EXPECT_EQ(rig.settings.AudioChannel, 0);
                } else if (!applause) {
                    EXPECT_EQ(rig.Only(rig.journal, "audio.NextAudioStream"),
                              std::vector<std::string>{"audio.NextAudioStream"});
                }
                break;
            case Act::kKey:
                // The key the singer chose is the song's as it plays.
                EXPECT_EQ(rig.context.now.keyShift(), applause ? 0 : 1);
                if (!applause) {
                    const std::string engine = start.type == WM_VIDEO_GRAPH_EVENT ? "video" : "audio";
                    EXPECT_EQ(rig.Only(rig.journal, engine + ".SetPitch"),
                              std::vector<std::string>{engine + ".SetPitch(1)"});
                }
                break;
            case Act::kFailPaused:
                EXPECT_EQ(rig.playList.played, (std::vector<int>{1, 2}));
                break;
            default:
                break;
            }
        }
    }
}

}  // namespace
