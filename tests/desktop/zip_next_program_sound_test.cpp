// The real program moving from an MP3 to a zip song, by Ctrl+N and by
// MPRIS2's Next: once the player no longer says it plays the MP3 (Stopped
// while the zip song is taken out, then Playing the zip song), the MP3 must
// not be heard. The null sink is recorded with capture times, MPRIS2's
// properties are read as fast as the bus answers.
#include "media_widget.h"
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"

#include "songs/zip_writer.h"
#include "support/media_test_support.h"
#include "support/media_writer.h"
#include "support/sink_monitor.h"
#include "support/tone_bursts.h"

#include <QDBusObjectPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kPlayerAt(100, 100);
constexpr QPoint kVideoAt(100, 282);
constexpr double kOldTone = 440;   // every MP3 of the list
constexpr double kZipTone = 1200;  // the zip songs' MP3
// How long the MP3 may still be heard once the player no longer says it
// plays: the sound server's own buffering, no more.
constexpr double kMostHeardAfterMs = 100;
constexpr int kRounds = 8;
constexpr int kZipPaddingMiB = 64;  // zeros after the zip song's sound

std::int64_t Now()
{
    return SinkMonitor::Now();
}

// An MP3 of one steady tone, `totalMs` long.
std::string ToneMp3(const fs::path& folder, double frequency, int totalMs)
{
    const fs::path wav = folder / "tone.wav";
    const fs::path mp3 = folder / "tone.mp3";
    WriteSongBytes(wav, ToneBurstWav({{0, totalMs, frequency}}, totalMs));
    const bool made = WriteMediaFile(WavToMp3Description(wav.string()), mp3);
    std::ifstream in(mp3, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(wav);
    fs::remove(mp3);
    return made ? bytes : std::string();
}

// Monotonic times (ns) of the middles of the left channel's 20 ms windows,
// 5 ms apart, in which `frequency` is louder than `level`.
std::vector<std::int64_t> TimesHeard(const SinkMonitor::Recording& heard, double frequency, double level)
{
    constexpr std::size_t kWindow = kRecordRate / 50;
    constexpr std::size_t kStep = kRecordRate / 200;
    const std::size_t frames = heard.samples.size() / 2;
    std::vector<std::int64_t> times;
    std::vector<float> window(kWindow);
    auto stamp = heard.stamps.begin();
    for (std::size_t first = 0; first + kWindow <= frames; first += kStep) {
        const std::size_t middle = first + kWindow / 2;
        while (stamp != heard.stamps.end() && std::next(stamp) != heard.stamps.end() &&
               std::next(stamp)->first <= middle)
            ++stamp;
        if (stamp == heard.stamps.end() || stamp->first > middle)
            continue;
        for (std::size_t f = 0; f < kWindow; ++f)
            window[f] = heard.samples[2 * (first + f)];
        if (ToneLevel(window, kRecordRate, frequency) > level)
            times.push_back(stamp->second + static_cast<std::int64_t>(static_cast<double>(middle - stamp->first) *
                                                                      1e9 / kRecordRate));
    }
    return times;
}

double LeftToneLevel(const SinkMonitor::Recording& heard, double frequency)
{
    std::vector<float> left;
    for (std::size_t i = 0; i < heard.samples.size(); i += 2)
        left.push_back(heard.samples[i]);
    return ToneLevel(left, kRecordRate, frequency);
}

// What MPRIS2 says is playing: its status and the track.
struct Said {
    std::int64_t at = 0;
    QString status;
    QString track;
    bool Plays(const QString& song) const { return status == QStringLiteral("Playing") && track == song; }
};

// MPRIS2's status and track read over and over on a thread of their own,
// so that no change is missed while the test presses a key or waits for a
// call: each change with the time it was read.
class PlayerWatch {
public:
    explicit PlayerWatch(MediaWidget& widget)
        : thread_([this, &widget] {
              Said last;
              while (!stop_) {
                  const QVariantMap properties = widget.Properties();
                  Said now;
                  now.status = properties.value(QStringLiteral("PlaybackStatus")).toString();
                  now.track = qdbus_cast<QVariantMap>(properties.value(QStringLiteral("Metadata")))
                                  .value(QStringLiteral("mpris:trackid"))
                                  .value<QDBusObjectPath>()
                                  .path();
                  if (now.status == last.status && now.track == last.track)
                      continue;
                  now.at = Now();
                  last = now;
                  std::lock_guard lock(mutex_);
                  changes_.push_back(now);
              }
          })
    {
    }
    ~PlayerWatch()
    {
        stop_ = true;
        thread_.join();
    }

    // The first thing said from `since` on that passes `test` (what was said
    // at `since` counts from then); waits at most `boundMs` for it.
    std::optional<Said> First(std::int64_t since, const std::function<bool(const Said&)>& test,
                              int boundMs = 15000)
    {
        std::optional<Said> found;
        WaitUntil([&] { return (found = Find(since, test)).has_value(); }, boundMs);
        return found;
    }

private:
    std::optional<Said> Find(std::int64_t since, const std::function<bool(const Said&)>& test)
    {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < changes_.size(); ++i) {
            const bool stillSaid = i + 1 == changes_.size() || changes_[i + 1].at > since;
            if ((changes_[i].at >= since || stillSaid) && test(changes_[i])) {
                Said said = changes_[i];
                said.at = std::max(said.at, since);
                return said;
            }
        }
        return std::nullopt;
    }

    std::mutex mutex_;
    std::vector<Said> changes_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A key pressed with the pointer over the player window.
bool PlayerKey(const char* key)
{
    return Xdotool(At(kPlayerAt + QPoint(208, 40)) << QStringLiteral("key") << QString::fromLatin1(key));
}

TEST(ZipNextProgramSound, TheMp3IsSilentOnceThePlayerNoLongerSaysItPlays)
{
    REQUIRE_TEST_SINK();
    Program program;
    const fs::path songs = program.FolderPath("data") / "songs";
    fs::create_directories(songs);
    const std::string mp3 = ToneMp3(songs, kOldTone, 20000);
    std::string zipped = ToneMp3(songs, kZipTone, 20000);
    ASSERT_FALSE(mp3.empty());
    ASSERT_FALSE(zipped.empty());
    // Padded, the zip song takes a moment to come out, as a song of a few
    // minutes does: the player says Stopped meanwhile.
    zipped.append(std::size_t{kZipPaddingMiB} << 20, '\0');
    const fs::path zipFile = songs / "zip song.zip";
    WriteZip(zipFile, {ZipEntry("Bai nen.mp3", zipped), ZipEntry("Bai nen.lrc", "[00:01.00]Một hai ba\n")});
    // Each round an MP3, then a zip song.
    std::vector<fs::path> list;
    for (int round = 0; round < kRounds; ++round) {
        const std::string n = std::to_string(round);
        list.push_back(songs / ("Bài " + n + ".mp3"));
        list.push_back(songs / ("Bài nén " + n + ".zip"));
        WriteSongBytes(list[list.size() - 2], mp3);
        fs::copy_file(zipFile, list.back());
    }
    ASSERT_TRUE(WriteProgramPlayList(program.FolderPath("data"), list));
    program.WriteSetup(WindowsAt(kPlayerAt, kVideoAt, {{"ReservedListEnable", 0}, {"HasScore", 0}}));
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); })) << "the program is not on the bus";

    SinkMonitor monitor(sink + ".monitor");
    ASSERT_TRUE(monitor.Start());
    PlayerWatch watch(widget);
    // Playing a song other than `before`.
    const auto playsOther = [](const QString& before) {
        return [before](const Said& said) { return said.status == QStringLiteral("Playing") && said.track != before; };
    };
    QString zipTrack;
    std::int64_t askedToPlay = Now();
    ASSERT_TRUE(widget.Call("Play"));
    std::vector<double> heardAfterMs;
    std::vector<double> stoppedMs;  // how long the player said Stopped
    for (int round = 0; round < kRounds; ++round) {
        // Half the rounds by the key, half by the media widget.
        const bool byKey = round % 2 == 0;
        SCOPED_TRACE(testing::Message() << "round " << round << (byKey ? " by Ctrl+N" : " by MPRIS2's Next"));
        const std::optional<Said> mp3Said = watch.First(askedToPlay, playsOther(zipTrack));
        ASSERT_TRUE(mp3Said) << "the MP3 does not play";
        WaitUntil([] { return false; }, 1500);
        monitor.Take();
        WaitUntil([] { return false; }, 500);
        const double steady = LeftToneLevel(monitor.Take(), kOldTone);
        ASSERT_GT(steady, 0.05) << "the MP3 is not heard";
        // The recording of the move starts with the MP3 heard.
        WaitUntil([] { return false; }, 300);

        const std::int64_t asked = Now();
        ASSERT_TRUE(byKey ? PlayerKey("ctrl+n") : widget.Call("Next"));
        const std::optional<Said> left =
            watch.First(asked, [&](const Said& said) { return !said.Plays(mp3Said->track); });
        ASSERT_TRUE(left) << "the player still says it plays the MP3";
        const std::optional<Said> zip = watch.First(left->at, playsOther(mp3Said->track));
        ASSERT_TRUE(zip) << "the zip song does not play";
        zipTrack = zip->track;
        stoppedMs.push_back(static_cast<double>(zip->at - left->at) / 1e6);
        WaitUntil([] { return false; }, 1500);
        const SinkMonitor::Recording heard = monitor.Take();
        const std::vector<std::int64_t> old = TimesHeard(heard, kOldTone, steady / 10);
        EXPECT_FALSE(TimesHeard(heard, kZipTone, steady / 10).empty()) << "the zip song is not heard";
        ASSERT_FALSE(old.empty()) << "the MP3 is not heard before the move";
        const double after = static_cast<double>(old.back() - left->at) / 1e6;
        heardAfterMs.push_back(after);
        EXPECT_LE(after, kMostHeardAfterMs)
            << "the MP3 was heard " << after << " ms after the player said " << left->status.toStdString();

        // On to the next MP3.
        askedToPlay = Now();
        if (round + 1 < kRounds) {
            ASSERT_TRUE(widget.Call("Next"));
        }
    }
    const auto figures = [](const std::vector<double>& values) {
        std::string text;
        for (double ms : values)
            text += std::to_string(static_cast<int>(std::lround(ms))) + " ";
        return text;
    };
    std::printf("the player said Stopped for, ms: %s\n", figures(stoppedMs).c_str());
    std::printf("the MP3 heard after the player no longer said it plays it, ms: %s\n",
                figures(heardAfterMs).c_str());
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
}

}  // namespace
