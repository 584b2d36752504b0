// What plays after each way of moving on, from each kind of current song:
// which song is heard, that it started once, and what the player window and
// MPRIS2 show. A zip song still being taken out is the current song too.

#include "current_song_rig.h"

#include "control/media_adapter.h"
#include "engines/engine_notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// What is current when the singer acts.
struct Current {
    const char* what;
    const char* song;   // the play list's middle row
    const char* heard;  // what it plays once started ("" while being taken out)
    const char* before;  // the play list's first row
    bool afterPrev;      // the first row plays first (a zip song picked while it plays)
    void (*end)(CurrentSongRig&);  // the natural end of what is heard
};

void EndAudio(CurrentSongRig& r) { r.Notify(WM_AUDIO_GRAPH_EVENT, EC_COMPLETE); }
void EndMidi(CurrentSongRig& r)
{
    r.midi.state = 1;
    r.Notify(WM_MIDI_SONG_END);
}
void EndVideo(CurrentSongRig& r) { r.Notify(WM_VIDEO_GRAPH_EVENT, EC_COMPLETE); }
void EndFlash(CurrentSongRig& r) { r.Notify(WM_FLASH_MOVIE_END); }

const Current kCurrents[] = {
    {"nothing", "cur.mp3", nullptr, "prev.mp3", false, nullptr},
    {"an MP3", "cur.mp3", "cur.mp3", "prev.mp3", false, EndAudio},
    {"a MIDI song", "cur.kar", "cur.kar", "prev.mp3", false, EndMidi},
    {"a video", "cur.mkv", "cur.mkv", "prev.mp3", false, EndVideo},
    {"a Flash movie", "cur.swf", "cur.swf", "prev.mp3", false, EndFlash},
    {"a CD+G song", "cdg.mp3", "cdg.mp3", "prev.mp3", false, EndAudio},
    {"a zip song being taken out", "first.zip", "", "prev.mp3", false, nullptr},
    {"a zip song being taken out while an MP3 plays", "first.zip", "prev.mp3", "prev.mp3", true, EndAudio},
    {"a zip song being taken out while a video plays", "first.zip", "prev.mkv", "prev.mkv", true, EndVideo},
};

enum class Act { kNext, kPrevious, kStop, kReserve, kEnd };

struct Outcome {
    Act act;
    const char* name;
    // What is heard after it for each current song, in kCurrents' order;
    // "=" the current song goes on (not started again), null: not asked.
    const char* heard[std::size(kCurrents)];
};

const Outcome kOutcomes[] = {
    {Act::kNext, "Next",
     {"next.mp3", "next.mp3", "next.mp3", "next.mp3", "next.mp3", "next.mp3", "next.mp3", "next.mp3", "next.mp3"}},
    {Act::kPrevious, "Previous",
     {"prev.mp3", "prev.mp3", "prev.mp3", "prev.mp3", "prev.mp3", "prev.mp3", "prev.mp3", "prev.mp3", "prev.mkv"}},
    {Act::kStop, "Stop", {"", "", "", "", "", "", "", "", ""}},
    // A reservation waits behind the current song; with nothing current it plays.
    {Act::kReserve, "a reservation",
     {"reserved.mp3", "=", "=", "=", "=", "=", "first.mp3", "first.mp3", "first.mp3"}},
    // The end of the song before a zip song being taken out leaves that song to start.
    {Act::kEnd, "the natural end",
     {nullptr, "next.mp3", "next.mp3", "next.mp3", "next.mp3", "next.mp3", nullptr, "first.mp3", "first.mp3"}},
};

TEST(CurrentSong, WhatPlaysAfterEachMoveFromEachKindOfSong)
{
    for (const Outcome& outcome : kOutcomes) {
        for (size_t i = 0; i < std::size(kCurrents); ++i) {
            const Current& current = kCurrents[i];
            const char* expected = outcome.heard[i];
            if (!expected)
                continue;
            SCOPED_TRACE(std::string(outcome.name) + " from " + current.what);
            CurrentSongRig rig;
            rig.settings.ReservedListEnable = outcome.act == Act::kReserve ? 1 : 0;
            rig.playList.SetPaths({rig.Path(current.before), rig.Path(current.song), rig.Path("next.zip")});
            if (current.afterPrev) {
                rig.playList.SetCurrent(0);
                rig.playList.PlayRow(0);
            }
            rig.playList.SetCurrent(1);
            if (current.heard)
                rig.playList.PlayRow(1);
            // A zip song's items come out only once events run.
            if (current.heard && *current.heard && !current.afterPrev)
                rig.Settle();
            if (current.heard) {
                ASSERT_EQ(rig.Heard(), current.heard);
            }
            rig.Take();

            switch (outcome.act) {
            case Act::kNext:
                rig.moves.OnNextSong();
                break;
            case Act::kPrevious:
                rig.moves.OnPrevious();
                break;
            case Act::kStop:
                rig.commands.OnStop();
                break;
            case Act::kReserve:
                rig.queue.ReserveFile(rig.Path("reserved.mp3"), false);
                break;
            case Act::kEnd:
                current.end(rig);
                break;
            }
            rig.Settle();

            const bool goesOn = std::string(expected) == "=";
            const std::string heard = goesOn ? current.heard : expected;
            EXPECT_EQ(rig.Heard(), heard);
            EXPECT_EQ(rig.Starts(heard), goesOn || heard.empty() ? 0 : 1);
            // Nothing else started meanwhile.
            for (const char* other : {current.before, "next.mp3", "first.mp3", "reserved.mp3", current.song}) {
                if (other != heard) {
                    EXPECT_EQ(rig.Starts(other), 0) << other;
                }
            }
            EXPECT_EQ(rig.queueRows.Count(), outcome.act == Act::kReserve && heard != "reserved.mp3" ? 1 : 0);
            // A Next stops the song it leaves once, on its own engine.
            if (outcome.act == Act::kNext && current.heard && *current.heard) {
                const std::string song = current.heard;
                const char* stop = song.ends_with(".kar")   ? "midi.Stop"
                                   : song.ends_with(".mkv") ? "video.Stop"
                                   : song.ends_with(".swf") ? "flash.stop"
                                                            : "audio.Stop";
                EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), stop), 1) << stop;
            }
            EXPECT_EQ(rig.window.playState, heard.empty() ? kPlayStopped : kPlayPlaying);
            EXPECT_EQ(rig.MprisStatus(), heard.empty() ? "Stopped" : "Playing");
            // An audio song plays over the background video, which a stop leaves too.
            if (heard.ends_with(".mp3")) {
                EXPECT_EQ(rig.state.mediaKind, kMediaAudio);
            }
            if (heard.empty() || heard.ends_with(".mp3")) {
                EXPECT_EQ(rig.factory.video->background, 1);
                EXPECT_EQ(rig.factory.video->state, 3);
            }
        }
    }
}

}  // namespace

namespace {

// The play button sends one command; what it does follows from what plays,
// and the button's face follows the owner of what plays.
TEST(CurrentSong, ThePlayButtonPausesResumesOrPlaysAgainByWhatPlays)
{
    CurrentSongRig rig;
    rig.settings.ReservedListEnable = 0;
    rig.playList.SetPaths({rig.Path("prev.mp3"), rig.Path("cur.mp3"), rig.Path("next.zip")});
    rig.playList.SetCurrent(1);
    rig.playList.PlayRow(1);
    ASSERT_EQ(rig.window.playState, kPlayPlaying);
    struct Step {
        const char* what;
        std::function<void()> before;
        int engineAfter;  // the audio player's state
        int windowAfter;
        const char* mpris;
    };
    const Step steps[] = {
        {"playing: it pauses", [] {}, 2, kPlayPaused, "Paused"},
        {"paused: it resumes", [] {}, 3, kPlayPlaying, "Playing"},
        {"stopped: the song plays again", [&] { rig.commands.OnStop(); }, 3, kPlayPlaying, "Playing"},
        // The applause after a song pauses as a song does.
        {"applauding: it pauses", [&] { rig.songEnd.ShowScore(); }, 2, kPlayPaused, "Paused"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        rig.Take();
        rig.moves.PlayOrPause();
        EXPECT_EQ(rig.factory.audio->state, step.engineAfter);
        EXPECT_EQ(rig.window.playState, step.windowAfter);
        EXPECT_EQ(rig.MprisStatus(), step.mpris);
    }
    EXPECT_EQ(rig.state.mediaKind, kMediaApplause);
    EXPECT_EQ(rig.Starts("cur.mp3"), 0);
}

}  // namespace
