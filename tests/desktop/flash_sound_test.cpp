// The Flash runtime's loudness at the test sink, played by the real
// program: at each volume of the program a movie's tone sounds as loud, to
// within a decibel, as the wave-out value that volume stands for made it
// sound; volume 0 is silent.

#include "playing_program.h"

#include "control/song_path.h"
#include "control/sound_routing.h"
#include "engines/flash_player.h"
#include "support/media_test_support.h"
#include "support/swf_builder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = MonitorRecorder::kRate;
constexpr double kAmplitude = 0.5;

// 440 Hz at half of full scale for three seconds, in a movie of four.
std::string ToneMovie()
{
    SwfMovie movie(320, 240, 15.0);
    movie.Sound(1, SineSamples(440, kAmplitude, 3000)).StartSound(1).ShowFrames(60);
    return movie.Fws();
}

// The 440 Hz level of the tone: the median over its 100 ms windows, so a
// moment the runtime's sound output falls behind does not count; 0 when
// nothing was heard.
double ToneLevelHeard(const std::vector<std::int16_t>& recording)
{
    const std::size_t first = FirstLoudFrame(recording, 0.0002);
    const std::size_t last = LastLoudFrame(recording, 0.0002);
    if (first == SIZE_MAX || last == SIZE_MAX)
        return 0;
    std::vector<double> levels;
    for (std::size_t at = first + kRate / 5; at + kRate / 10 + kRate / 5 < last; at += kRate / 10)
        levels.push_back(ToneLevel(ChannelOf(recording, 0, at, kRate / 10), kRate, 440));
    if (levels.empty())
        return 0;
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

TEST(FlashSound, EachVolumeSoundsAsLoudAsItsWaveOutValue)
{
    REQUIRE_TEST_SINK();
    if (!QFile::exists(QStringLiteral(SONADRI_PROGRAM_DIR "/ruffle/ruffle.js")))
        GTEST_SKIP() << "no Flash runtime in the build: run scripts/setup";
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.Start());
    const std::filesystem::path movie = program.songs() / "tone.swf";
    std::ofstream(movie, std::ios::binary) << ToneMovie();
    CMainFrame& frame = program.frame();

    // The program's volumes, the first the reference.
    double full = 0;
    for (const int volume : {100, 50, 25, 10, 1, 0}) {
        program.playback().sound().SetVolume(volume);
        MonitorRecorder recorder(sink + ".monitor");
        ASSERT_TRUE(recorder.Start());
        frame.PlayFile(FromFsPath(movie));
        ASSERT_EQ(frame.play().mediaKind, kMediaFlash) << volume;
        // The movie's end brings the background video back.
        ASSERT_TRUE(program.RunUntil([&] { return frame.play().mediaKind != kMediaFlash; }, 40s))
            << volume;
        // The sink holds about two seconds of sound when the end is noticed.
        program.RunUntil([] { return false; }, 2500ms);
        const double heard = ToneLevelHeard(recorder.Stop());
        const double gain = FlashWaveOutValue(VolumeLevel(volume)) / 65535.0;
        if (volume == 100)
            full = heard;
        ASSERT_GT(full, 0.1) << "the movie was not heard";
        const double relative = heard / full;
        std::printf("[ figures  ] volume %3d: wave-out gain %.4f, heard %.4f of volume 100 (%+.2f dB)\n",
                    volume, gain, relative,
                    gain > 0 && relative > 0 ? 20 * std::log10(relative / gain) : 0.0);
        if (gain == 0) {
            EXPECT_LT(heard, 0.0005) << "volume 0 is not silent";
        } else {
            EXPECT_NEAR(20 * std::log10(relative / gain), 0.0, 1.0) << "volume " << volume;
        }
    }
}

}  // namespace
