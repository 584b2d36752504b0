// The lag between what is heard and the lyric wipe: a song with a sound at
// each lyric entry's time plays through the sound server while the lyric step
// runs every 30 ms on the player's position, as the position tick does (or
// every 1 ms: then the lag is what the position alone leaves, which is how
// the MIDI lead kMidiLyricLeadMs is measured); each
// lag is the time the step fired the entry minus the time the sound was
// captured at the sink's monitor. Positive: the wipe follows the sound. Needs
// the private PulseAudio server of scripts/pulse-server.sh (PULSE_SERVER).

#include "control/lyric_step.h"
#include "engines/audio_player.h"
#include "engines/midi_player.h"
#include "support/media_writer.h"
#include "support/midi_song_fixtures.h"
#include "support/sink_monitor.h"
#include "support/temp_dir.h"
#include "support/tone_bursts.h"

#include "songs/lyric_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kEntries = 10;
constexpr int kFirstMs = 1000;
constexpr int kStepMs = 500;

std::string TestSinkName()
{
    const char* sink = std::getenv("SONADRI_TEST_SINK");
    return sink ? sink : "";
}

// A lyric sink that notes when each entry fired.
class FireTimes : public LyricSink {
public:
    void ResetLyrics() override {}
    void SetState(int) override {}
    int GetState() const override { return 2; }
    void SetNextLine(const char16_t*) override {}
    void SetSungText(const char16_t*) override { Fired(); }
    void AppendSungText(const char16_t*) override { Fired(); }
    void SetLineDuration(int) override {}
    void ToggleLineSelector() override {}
    std::vector<std::int64_t> times;

private:
    void Fired() { times.push_back(SinkMonitor::Now()); }
};

std::unique_ptr<LyricTable> EntryEvery500Ms()
{
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    for (int k = 0; k < kEntries; ++k) {
        LyricEntry& entry = table->entries[table->count++];
        CopyText(entry.text, kLyricTextUnits, u"la ");
        entry.lineType = k % 2 == 0 ? kLyricNewLine : kLyricContinue;
        entry.startTime = kFirstMs + k * kStepMs;
    }
    return table;
}

// Runs the position tick's lyric step every `stepMs` while `playing`, reading
// `position` (lyric ms), and gives the lags in ms.
std::vector<double> MeasureLags(SinkMonitor& monitor, const std::function<bool()>& start,
                                const std::function<bool()>& playing,
                                const std::function<long()>& position, LyricClock clock, int stepMs)
{
    auto table = EntryEvery500Ms();
    LyricFeedState feed;
    FireTimes fired;
    monitor.Take();
    if (!start())
        return {};
    auto next = std::chrono::steady_clock::now();
    const auto deadline = next + std::chrono::seconds(15);
    while (playing() && std::chrono::steady_clock::now() < deadline) {
        next += std::chrono::milliseconds(stepMs);
        std::this_thread::sleep_until(next);
        SyncTimedLyrics(*table, feed, clock, position(), true, fired);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::vector<double> onsets = Onsets(monitor.Take());
    std::vector<double> lags;
    for (std::size_t k = 0; k < onsets.size() && k < fired.times.size(); ++k)
        lags.push_back((static_cast<double>(fired.times[k]) - onsets[k]) / 1e6);
    return lags;
}

void Report(benchmark::State& state, std::vector<double> lags)
{
    if (lags.empty()) {
        state.SkipWithError("nothing heard");
        return;
    }
    std::sort(lags.begin(), lags.end());
    state.counters["lag_ms_median"] = lags[lags.size() / 2];
    state.counters["lag_ms_min"] = lags.front();
    state.counters["lag_ms_max"] = lags.back();
    state.counters["lag_ms_p10"] = lags[lags.size() / 10];
    state.counters["lag_ms_p90"] = lags[lags.size() * 9 / 10];
    state.counters["entries"] = static_cast<double>(lags.size());
}

// A MIDI song with a claves hit at each entry's time; the argument is the
// step's interval in ms.
void BM_MidiLyricLag(benchmark::State& state)
{
    const std::string sink = TestSinkName();
    if (!std::getenv("PULSE_SERVER") || sink.empty()) {
        state.SkipWithError("no PulseAudio test sink");
        return;
    }
    TempDir dir;
    SmfTrack track;
    track.Tempo(0, 500000);
    // 120 quarter notes a minute at 960 ticks a quarter: 1920 ticks a second.
    track.NoteOn(kFirstMs * 1920 / 1000, 9, 75, 127).NoteOff(0, 9, 75);
    for (int k = 1; k < kEntries; ++k)
        track.NoteOn(kStepMs * 1920 / 1000, 9, 75, 127).NoteOff(0, 9, 75);
    track.NoteOff(960, 9, 75);
    const auto song = dir.Write("clicks.mid", BuildSmf(0, 960, {track.EndOfTrack()}));

    SinkMonitor monitor(sink + ".monitor");
    CDirectMusicPlayer player({TestSoundFont(), std::nullopt});
    MidiPortInfo port;
    if (player.Init(0) != S_OK || player.GetPortInfo(0, &port) != S_OK ||
        player.SelectPort(&port) != S_OK || player.LoadMidiFile(song) != S_OK || !monitor.Start()) {
        state.SkipWithError("no MIDI output or monitor");
        return;
    }
    std::vector<double> lags;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto run = MeasureLags(
            monitor, [&] { return player.Play() == S_OK; }, [&] { return player.state() == 3; },
            [&] { return MidiLyricPosition(player.GetPosition()); }, LyricClock::kMidi,
            static_cast<int>(state.range(0)));
        lags.insert(lags.end(), run.begin(), run.end());
    }
    Report(state, lags);
}
BENCHMARK(BM_MidiLyricLag)->Arg(30)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond);

// An MP3 with a 50 ms tone burst at each entry's time.
void BM_Mp3LyricLag(benchmark::State& state)
{
    const std::string sink = TestSinkName();
    if (!std::getenv("PULSE_SERVER") || sink.empty()) {
        state.SkipWithError("no PulseAudio test sink");
        return;
    }
    TempDir dir;
    std::vector<ToneBurst> bursts;
    for (int k = 0; k < kEntries; ++k)
        bursts.push_back({kFirstMs + k * kStepMs, 50, 880});
    const auto wav = dir.Write("bursts.wav", ToneBurstWav(bursts, kFirstMs + kEntries * kStepMs + 500));
    const auto mp3 = dir.path() / "bursts.mp3";
    SinkMonitor monitor(sink + ".monitor");
    if (!WriteMediaFile(WavToMp3Description(wav.string()), mp3) || !monitor.Start()) {
        state.SkipWithError("could not make the MP3 or record");
        return;
    }
    std::vector<double> lags;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CDShowAudioPlayer player;
        player.SetAudioSink("pulsesink device=" + sink);
        player.mediaPath = mp3;
        const auto run = MeasureLags(
            monitor,
            [&] { return player.CreateGraph() && player.Open(nullptr) == S_OK && player.Pause() && player.Run(); },
            [&] { return player.GetPosition() < kFirstMs + kEntries * kStepMs + 200; },
            [&] { return player.GetPosition(); }, LyricClock::kAudio, 30);
        lags.insert(lags.end(), run.begin(), run.end());
        player.Close();
    }
    Report(state, lags);
}
BENCHMARK(BM_Mp3LyricLag)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
