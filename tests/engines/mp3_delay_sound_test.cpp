#include "engines/audio_player.h"
#include "engine_test_support.h"
#include "support/sink_monitor.h"
#include "support/temp_dir.h"
#include "support/tone_bursts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kSongMs = 3000;
constexpr int kBurstsMs[] = {1000, 2000};

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Plays `mp3` into the test sink and gives, for each burst, the ms from the
// moment the player's position reached the burst's time to the moment the
// burst reached the sink (negative: heard before the position said so).
std::vector<double> HeardAfterPosition(const std::string& sink, const fs::path& mp3)
{
    SinkMonitor monitor(sink + ".monitor");
    EXPECT_TRUE(monitor.Start());
    EventRecorder frame;
    CDShowAudioPlayer player;
    player.SetAudioSink("pulsesink device=" + sink);
    EXPECT_TRUE(player.CreateGraph());
    player.mediaPath = mp3;
    EXPECT_EQ(player.Open(&frame), S_OK);
    EXPECT_EQ(player.Pause(), 1);
    EXPECT_TRUE(player.WaitForRequests());
    monitor.Take();
    EXPECT_EQ(player.Run(), 1);
    std::vector<double> reached;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reached.size() < std::size(kBurstsMs) && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        if (player.GetPosition() >= kBurstsMs[reached.size()])
            reached.push_back(static_cast<double>(SinkMonitor::Now()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<double> onsets = Onsets(monitor.Take());
    player.Stop();
    player.Close();
    std::vector<double> lags;
    for (std::size_t k = 0; k < reached.size() && k < onsets.size(); ++k)
        lags.push_back((onsets[k] - reached[k]) / 1e6);
    return lags;
}

// An MP3 as the LAME encoder writes it carries a LAME tag with its delay;
// GStreamer trims it, so the sound is heard when the position reaches its
// time and the lyrics timed to the music meet it. Without the tag the sound
// comes 1105 samples late (23 ms at 48 kHz), which nothing in the file tells.
TEST(Mp3DelaySound, ALameTaggedMp3IsHeardWhenThePositionReachesItsTime)
{
    REQUIRE_TEST_SINK();
    TempDir dir;
    std::vector<ToneBurst> bursts;
    for (int at : kBurstsMs)
        bursts.push_back({at, 30, 1000.0});
    const fs::path wav = dir.Write("bursts.wav", ToneBurstWav(bursts, kSongMs));
    const fs::path bare = dir.path() / "bare.mp3";
    const fs::path untagged = dir.path() / "untagged.mp3";
    ASSERT_TRUE(WriteMediaFile(WavToCbrMp3Description(wav.string()), bare));
    ASSERT_TRUE(WriteMediaFile(WavToMp3Description(wav.string()), untagged));
    const std::string tagged = WithLameTag(Read(bare), static_cast<std::uint32_t>(kSongMs * 48));
    ASSERT_FALSE(tagged.empty());
    const fs::path lame = dir.Write("lame.mp3", tagged);

    const struct {
        const char* what;
        fs::path mp3;
        double lowest;
        double highest;
    } cases[] = {
        {"with the LAME tag", lame, -8.0, 10.0},
        {"without it", untagged, 15.0, 35.0},
    };
    for (const auto& c : cases) {
        const std::vector<double> lags = HeardAfterPosition(sink, c.mp3);
        ASSERT_EQ(lags.size(), std::size(kBurstsMs)) << c.what;
        for (double lag : lags) {
            EXPECT_GE(lag, c.lowest) << c.what;
            EXPECT_LE(lag, c.highest) << c.what;
        }
    }
}

}  // namespace
