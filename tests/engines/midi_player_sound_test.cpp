// The MIDI player through a real audio output: the private PulseAudio server's
// null sink, recorded from its monitor.

#include "engines/midi_player.h"
#include "support/midi_song_fixtures.h"
#include "support/sink_monitor.h"
#include "platform/engine_event.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

void Fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// What one recorded run sounded like.
struct Heard {
    double frequency = 0;  // dominant, in Hz
    double leftRms = 0;
    double rightRms = 0;
    double soundingMs = 0; // from the first to the last 10 ms window above a tenth of the peak
    // The 10 ms windows above a tenth of the peak: on a loaded machine the
    // sound server may run dry for a moment, and such a gap is no longer note.
    double loudMs = 0;
};

Heard Analyse(const std::vector<float>& interleaved)
{
    Heard heard;
    const std::size_t frames = interleaved.size() / 2;
    constexpr std::size_t kWindow = kRecordRate / 100;
    std::vector<double> envelope;
    for (std::size_t start = 0; start + kWindow <= frames; start += kWindow) {
        double sum = 0;
        for (std::size_t i = start; i < start + kWindow; ++i)
            sum += interleaved[2 * i] * interleaved[2 * i] + interleaved[2 * i + 1] * interleaved[2 * i + 1];
        envelope.push_back(std::sqrt(sum / (2.0 * kWindow)));
    }
    if (envelope.empty())
        return heard;
    const double peak = *std::max_element(envelope.begin(), envelope.end());
    if (peak <= 0)
        return heard;
    const auto first = static_cast<std::size_t>(
        std::find_if(envelope.begin(), envelope.end(), [&](double e) { return e > peak / 10; }) -
        envelope.begin());
    const auto last = static_cast<std::size_t>(
        envelope.rend() -
        std::find_if(envelope.rbegin(), envelope.rend(), [&](double e) { return e > peak / 10; }) - 1);
    heard.soundingMs = static_cast<double>(last - first + 1) * 10.0;
    heard.loudMs = 10.0 * static_cast<double>(std::count_if(
                              envelope.begin(), envelope.end(), [&](double e) { return e > peak / 10; }));

    // The dominant frequency of 16384 frames from the middle of the sounding part.
    constexpr std::size_t kFft = 16384;
    const std::size_t middle = (first + last + 1) / 2 * kWindow;
    const std::size_t begin = middle > kFft / 2 ? std::min(middle - kFft / 2, frames - kFft) : 0;
    if (frames < kFft)
        return heard;
    std::vector<std::complex<double>> spectrum(kFft);
    double left = 0;
    double right = 0;
    for (std::size_t i = 0; i < kFft; ++i) {
        const double l = interleaved[2 * (begin + i)];
        const double r = interleaved[2 * (begin + i) + 1];
        left += l * l;
        right += r * r;
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kFft);
        spectrum[i] = (l + r) * hann;
    }
    heard.leftRms = std::sqrt(left / kFft);
    heard.rightRms = std::sqrt(right / kFft);
    Fft(spectrum);
    const auto lowest = static_cast<std::size_t>(50.0 * kFft / kRecordRate);
    std::size_t best = lowest;
    for (std::size_t bin = lowest; bin < kFft / 2 - 1; ++bin) {
        if (std::abs(spectrum[bin]) > std::abs(spectrum[best]))
            best = bin;
    }
    const double a = std::abs(spectrum[best - 1]);
    const double b = std::abs(spectrum[best]);
    const double c = std::abs(spectrum[best + 1]);
    const double offset = (a - c) / (2 * (a - 2 * b + c));
    heard.frequency = (static_cast<double>(best) + offset) * kRecordRate / kFft;
    return heard;
}

// Counts the end events that reach it and ends a wait on the first.
class EndWaiter : public QObject {
public:
    int count = 0;
    QEventLoop loop;

    bool event(QEvent* e) override
    {
        if (e->type() != WM_MIDI_SONG_END)
            return QObject::event(e);
        ++count;
        loop.quit();
        return true;
    }
};

class MidiPlayerSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("PULSE_SERVER"))
            GTEST_SKIP() << "no PulseAudio server for sound tests";
        const char* sink = std::getenv("SONADRI_TEST_SINK");
        sink_ = sink ? sink : "karaoke_test";
    }

    // Plays the song on the player to its end, polling as the main frame's
    // 30 ms timer does, and returns what the sink's monitor heard and the time
    // from Play to the end event.
    Heard PlayToEnd(CDirectMusicPlayer& player, SinkMonitor& recorder, qint64& endMs)
    {
        EndWaiter waiter;
        player.SetNotifyWindow(&waiter);
        recorder.Take();
        QElapsedTimer clock;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] { player.GetPosition(); });
        QTimer::singleShot(10000, &waiter.loop, &QEventLoop::quit);
        clock.start();
        EXPECT_EQ(player.Play(), S_OK);
        poll.start(30);
        waiter.loop.exec();
        endMs = clock.elapsed();
        poll.stop();
        EXPECT_EQ(waiter.count, 1);
        // The tail that is still on its way through the sound server.
        QEventLoop tail;
        QTimer::singleShot(300, &tail, &QEventLoop::quit);
        tail.exec();
        player.SetNotifyWindow(nullptr);
        return Analyse(recorder.Take().samples);
    }

    std::string sink_;
};

TEST_F(MidiPlayerSound, KeyUpAnOctaveSoundsAnOctaveHigher)
{
    TempDir dir;
    CDirectMusicPlayer player({TestSoundFont(), std::nullopt});
    ASSERT_EQ(player.Init(0), S_OK);
    MidiPortInfo port;
    ASSERT_EQ(player.GetPortInfo(0, &port), S_OK);
    EXPECT_STREQ(port.port, "pulseaudio") << "the sound server is the first output";
    ASSERT_EQ(player.SelectPort(&port), S_OK);
    ASSERT_EQ(player.LoadMidiFile(dir.Write("a4.mid", HeldNoteSong(69, 1440))), S_OK);  // 1500 ms
    // The output runs only while the song plays.
    EXPECT_FALSE(player.OutputRunning());

    SinkMonitor recorder(sink_ + ".monitor");
    ASSERT_TRUE(recorder.Start()) << "cannot record " << sink_ << ".monitor";

    qint64 endMs = 0;
    player.SetTranspose(0);
    const Heard plain = PlayToEnd(player, recorder, endMs);
    // Not before the song's length, and not held back by a tail: the poll,
    // the output's start and a busy machine add a little wall time. The end
    // is noticed once the last period is rendered, which runs ahead of the
    // wall clock by up to a period (11.6 ms) and what the sound server
    // takes in at the start, about 20 ms in all.
    constexpr qint64 kEarlyMs = 1500 - 30;
    constexpr qint64 kLateMs = 1500 + 1500;
    EXPECT_GE(endMs, kEarlyMs);
    EXPECT_LT(endMs, kLateMs);
    EXPECT_EQ(player.GetLengthMs(), 1500);
    EXPECT_FALSE(player.OutputRunning()) << "the output still runs after the song's end";

    player.SetTranspose(12);
    const Heard raised = PlayToEnd(player, recorder, endMs);
    EXPECT_GE(endMs, kEarlyMs);
    EXPECT_LT(endMs, kLateMs);

    EXPECT_NEAR(plain.frequency, 440.0, 440.0 * 0.03);
    EXPECT_NEAR(raised.frequency / plain.frequency, 2.0, 2.0 * 0.03)
        << plain.frequency << " Hz, then " << raised.frequency << " Hz";
    for (const Heard& heard : {plain, raised}) {
        EXPECT_GT(heard.leftRms, 1e-3);
        EXPECT_NEAR(heard.rightRms / heard.leftRms, 1.0, 0.5)
            << "a centred note on both sides: " << heard.leftRms << ", " << heard.rightRms;
        EXPECT_NEAR(heard.loudMs, 1500, 200)
            << "the note lasts as the song says (heard from first to last over " << heard.soundingMs
            << " ms)";
    }
    player.Release();
}

} // namespace
