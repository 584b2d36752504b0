/*
 * Checks how the controller routes volume, audio channel and audio track to the players, using
 * ControllerRig fakes that keep the last value each engine was given.
 */
#include "controller_rig.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundRouting, VolumeLevelsInHundredthsOfADecibel)
{
    // The expected levels fit -10000 × (1 - p/100)^4, so 50 percent gives -625 and 75 gives -39.
    // Percentages below 0 or above 100 are expected to clamp to -10000 and 0.
    const std::pair<int, long> cases[] = {
        {100, 0}, {75, -39}, {50, -625}, {10, -6561}, {0, -10000}, {-5, -10000}, {120, 0},
    };
    for (const auto& [percent, level] : cases)
        EXPECT_EQ(VolumeLevel(percent), level) << percent;
}

TEST(SoundRouting, TheVolumeGoesToTheEngineOfTheCurrentKind)
{
    ControllerRig rig;
    rig.opener.EnsureAudioPlayer();
    rig.opener.EnsureVideoPlayer();
    long flashLevel = 1;
    rig.context.flash.setVolume = [&](long level) { flashLevel = level; };
    struct Case {
        int kind;
        const char* engine;
    };
    const Case cases[] = {{kMediaAudio, "audio"}, {kMediaMidi, "midi"},   {kMediaVideo, "video"},
                          {kMediaApplause, "audio"}, {kMediaFlash, "flash"}};
    for (const Case& c : cases) {
        // Every engine is reset to 1 so the checks see which single one got -625; applause is
        // expected to go to the audio engine.
        rig.factory.audio->volume = rig.factory.video->volume = rig.midi.volume = flashLevel = 1;
        rig.state.mediaKind = c.kind;
        // The player window shows it and hands it back.
        rig.window.SetVolume(50);
        EXPECT_EQ(rig.state.volume, 50);
        const std::string engine = c.engine;
        EXPECT_EQ(rig.factory.audio->volume, engine == "audio" ? -625 : 1) << c.kind;
        EXPECT_EQ(rig.factory.video->volume, engine == "video" ? -625 : 1) << c.kind;
        EXPECT_EQ(rig.midi.volume, engine == "midi" ? -625 : 1) << c.kind;
        EXPECT_EQ(flashLevel, engine == "flash" ? -625 : 1) << c.kind;
    }
}

TEST(SoundRouting, ChannelToBothPlayersAndTrackToTheVideo)
{
    ControllerRig rig;
    rig.opener.EnsureAudioPlayer();
    rig.opener.EnsureVideoPlayer();
    for (int channel : {1, 2, 3, 0}) {
        rig.settings.AudioChannel = channel;
        rig.sound.ApplyAndShowAudioChannel();
        EXPECT_EQ(rig.factory.audio->channel, channel);
        EXPECT_EQ(rig.factory.video->channel, channel);
        EXPECT_EQ(rig.window.channel, channel);
    }
    FakeVideoEngine& video = *rig.factory.video;
    // With two streams and channel 1 set first, track 1 is expected to select stream 2 and put the
    // channel back to 0, both channels playing.
    video.streamCount = 2;
    rig.settings.AudioChannel = 1;
    video.channel = 1;
    rig.settings.AudioTrack = 1;
    rig.sound.ApplyAudioTrack();
    EXPECT_EQ(rig.settings.appliedAudioTrack, 1);
    EXPECT_EQ(video.currentStream, 2);
    // Two streams: the track chooses, so both channels play.
    EXPECT_EQ(video.channel, 0);
    EXPECT_EQ(rig.window.track, 1);
}

}  // namespace
