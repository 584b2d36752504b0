// The Flash runtime's loudness at the test sink: each volume level sounds as
// loud as the wave-out value it stands for made a movie sound.

#include "engines/flash_player.h"
#include "screen/flash_view.h"
#include "support/media_test_support.h"
#include "support/swf_builder.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>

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

// The 440 Hz level heard while the movie plays at `level`; -1 when nothing was heard.
double HeardLevel(const std::string& sink, const std::filesystem::path& movie, long level,
                  double runtimeVolume = -1)
{
    QWidget window;
    window.resize(400, 300);
    QWidget* slot = new QWidget(&window);
    window.show();
    FlashViewHost host(&window, slot, [] { return false; },
                       std::filesystem::path(SONADRI_PROGRAM_DIR) / "ruffle");
    EventRecorder frame;
    CFlashPlayer player;
    player.SetNotifyWindow(&frame);
    player.SetVolume(level);
    MonitorRecorder recorder(sink + ".monitor");
    EXPECT_TRUE(recorder.Start());
    RuffleRuntime* runtime = nullptr;
    host.runtimeMade = [&](RuffleRuntime* made) { runtime = made; };
    EXPECT_TRUE(player.Open(&host, movie));
    if (runtimeVolume >= 0 && runtime)
        runtime->SetVolume(runtimeVolume);
    const std::uint64_t movieNow = player.generation();
    EXPECT_TRUE(PumpUntil(
        [&] {
            player.GetPosition();
            return frame.Count(0, movieNow) > 0 || player.RuntimeFailed();
        },
        40s));
    // The sink holds about two seconds of sound when the end is noticed.
    PumpFor(2500ms);
    const std::vector<std::int16_t> recording = recorder.Stop();
    player.DestroyWindow();
    const std::size_t first = FirstLoudFrame(recording, 0.0002);
    if (first == SIZE_MAX)
        return -1;
    const auto left = ChannelOf(recording, 0, first + kRate / 2, kRate);
    return ToneLevel(left, kRate, 440);
}

TEST(FlashSound, LowerLevelsSoundSofterAndTheLowestIsSilent)
{
    REQUIRE_TEST_SINK();
    if (!QFile::exists(QStringLiteral(SONADRI_PROGRAM_DIR "/ruffle/ruffle.js")))
        GTEST_SKIP() << "no Flash runtime in the build: run scripts/setup";
    TempDir folder;
    const auto movie = folder.Write("tone.swf", ToneMovie());

    // Volumes 100, 50 and 10 of 100, then silence.
    double louder = 2.0;
    for (const long level : {0L, -625L, -6561L}) {
        const double heard = HeardLevel(sink, movie, level);
        std::printf("[ figures  ] level %ld: 440 Hz heard at %.4f of full scale "
                    "(movie %.2f, wave-out gain %.4f)\n",
                    level, heard, kAmplitude, FlashWaveOutValue(level) / 65535.0);
        EXPECT_GT(heard, 0.0005) << level;
        EXPECT_LT(heard, louder) << level;
        louder = heard;
    }
    EXPECT_LT(HeardLevel(sink, movie, -10000), 0.0005);
}

}  // namespace
