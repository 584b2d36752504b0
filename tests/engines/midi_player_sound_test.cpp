// The MIDI player through a real audio output: the private PulseAudio server's
// null sink, recorded from its monitor.

#include "engines/midi_player.h"
#include "midi_song_fixtures.h"
#include "platform/engine_event.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <complex>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRecordRate = 48000;

// Records the sink's monitor as 48 kHz stereo floats.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const std::string& source)
    {
        gst_init(nullptr, nullptr);
        const std::string description =
            "pulsesrc device=" + source +
            " ! audioconvert ! audioresample ! audio/x-raw,format=F32LE,rate=48000,channels=2,"
            "layout=interleaved ! appsink name=sink sync=false";
        pipeline_ = gst_parse_launch(description.c_str(), nullptr);
        if (!pipeline_)
            return;
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline_), "sink");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &MonitorRecorder::OnSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
    }

    ~MonitorRecorder()
    {
        if (pipeline_) {
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            gst_object_unref(pipeline_);
        }
    }

    // Starts recording and waits (at most 5 s) until samples flow.
    bool Start()
    {
        if (!pipeline_ || gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            return false;
        std::unique_lock lock(mutex_);
        return flowing_.wait_for(lock, std::chrono::seconds(5), [&] { return !samples_.empty(); });
    }

    // Everything recorded so far, interleaved; the store starts empty again.
    std::vector<float> Take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(samples_, {});
    }

private:
    static GstFlowReturn OnSample(GstAppSink* sink, gpointer data)
    {
        auto* self = static_cast<MonitorRecorder*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_EOS;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* first = reinterpret_cast<const float*>(map.data);
            {
                std::lock_guard lock(self->mutex_);
                self->samples_.insert(self->samples_.end(), first, first + map.size / sizeof(float));
            }
            self->flowing_.notify_all();
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    GstElement* pipeline_ = nullptr;
    std::mutex mutex_;
    std::condition_variable flowing_;
    std::vector<float> samples_;
};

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
    Heard PlayToEnd(CDirectMusicPlayer& player, MonitorRecorder& recorder, qint64& endMs)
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
        return Analyse(recorder.Take());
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

    MonitorRecorder recorder(sink_ + ".monitor");
    ASSERT_TRUE(recorder.Start()) << "cannot record " << sink_ << ".monitor";

    qint64 endMs = 0;
    player.SetTranspose(0);
    const Heard plain = PlayToEnd(player, recorder, endMs);
    EXPECT_GE(endMs, 1500);
    EXPECT_LT(endMs, 1500 + 300);
    EXPECT_EQ(player.GetLengthMs(), 1500);

    player.SetTranspose(12);
    const Heard raised = PlayToEnd(player, recorder, endMs);
    EXPECT_GE(endMs, 1500);
    EXPECT_LT(endMs, 1500 + 300);

    EXPECT_NEAR(plain.frequency, 440.0, 440.0 * 0.03);
    EXPECT_NEAR(raised.frequency / plain.frequency, 2.0, 2.0 * 0.03)
        << plain.frequency << " Hz, then " << raised.frequency << " Hz";
    for (const Heard& heard : {plain, raised}) {
        EXPECT_GT(heard.leftRms, 1e-3);
        EXPECT_NEAR(heard.rightRms / heard.leftRms, 1.0, 0.5) << "a centred note on both sides";
        EXPECT_NEAR(heard.soundingMs, 1500, 200) << "the note lasts as the song says";
    }
    player.Release();
}

} // namespace
