// The lyric lag as a singer meets it, on the real program (build/bin/sonadri,
// a process of its own, full screen on the X server that scripts/with-test-env
// starts, 1920x1080): each song has a short sound at each lyric entry's time;
// the null sink's monitor is recorded and the lower third of the screen
// grabbed about 125 times a second (XShmGetImage), both on the monotonic
// clock. An entry's lag is when the sung colour first reached its word on the
// screen minus when its sound reached the sink. Positive: the wipe follows
// the sound.
//
// Run it alone: scripts/with-test-env build/bench/sonadri_bench
//   --benchmark_filter=ProgramLyricLag
//
// Every line holds the same four words, so each line stands at the same place
// and each entry's word is found by the gaps between words; the two lines are
// found by the rows the sung colour ever takes.

#include "desktop_application.h"
#include "real_program.h"
#include "support/media_writer.h"
#include "support/sink_monitor.h"
#include "support/smf_builder.h"
#include "support/temp_dir.h"
#include "support/tone_bursts.h"

#include <QPixmap>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSongNumber = "100002";
constexpr int kEntries = 40;
constexpr int kWordsPerLine = 4;
constexpr int kFirstMs = 3000;
constexpr int kStepMs = 500;
constexpr int kSongMs = kFirstMs + kEntries * kStepMs + 1500;

// --- the songs --------------------------------------------------------------

int EntryMs(int k) { return kFirstMs + k * kStepMs; }

// A 30 ms burst at each entry's time.
std::string BurstsWav()
{
    std::vector<ToneBurst> bursts;
    for (int k = 0; k < kEntries; ++k)
        bursts.push_back({EntryMs(k), 30, 1000.0});
    return ToneBurstWav(bursts, kSongMs, 48000);
}

// LRC with a word per entry and four words a line.
std::string LrcLines()
{
    std::string lrc = "[ti:Bài Nhịp]\n[ar:Ca Sĩ]\n";
    for (int k = 0; k < kEntries; k += kWordsPerLine) {
        auto stamp = [](int ms) {
            char text[32];
            std::snprintf(text, sizeof text, "%02d:%02d.%02d", ms / 60000, ms / 1000 % 60, ms % 1000 / 10);
            return std::string(text);
        };
        lrc += "[" + stamp(EntryMs(k)) + "]la";
        for (int w = 1; w < kWordsPerLine; ++w)
            lrc += " <" + stamp(EntryMs(k + w)) + ">la";
        lrc += "\n";
    }
    return lrc;
}

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// An MP3 as the LAME encoder writes it, with its LAME tag (so a decoder
// trims the encoder's delay), and an LRC beside it.
bool MakeMp3Song(const fs::path& folder, fs::path& song)
{
    const fs::path wav = folder / "bursts.wav";
    const fs::path bare = folder / "bursts.mp3";
    song = folder / (std::string(kSongNumber) + " Bài Nhịp.mp3");
    bool made = WriteFile(wav, BurstsWav()) && WriteMediaFile(WavToCbrMp3Description(wav.string()), bare);
    if (made) {
        std::ifstream in(bare, std::ios::binary);
        const std::string tagged = WithLameTag(std::string(std::istreambuf_iterator<char>(in), {}),
                                               static_cast<std::uint32_t>(kSongMs * 48));
        made = !tagged.empty() && WriteFile(song, tagged) &&
               WriteFile(fs::path(song).replace_extension(".lrc"), LrcLines());
    }
    fs::remove(wav);
    fs::remove(bare);
    return made;
}

// A .kar: a claves hit on the drums and a word at each entry's time, 120
// quarter notes a minute at 480 ticks a quarter (960 ticks a second).
bool MakeKarSong(const fs::path& folder, fs::path& song)
{
    auto ticks = [](int ms) { return static_cast<std::uint32_t>(ms * 960 / 1000); };
    SmfTrack tempo;
    tempo.Tempo(0, 500000).EndOfTrack();
    SmfTrack words;
    words.Text(0, "@TBài Nhịp");
    SmfTrack drums;
    std::uint32_t wordAt = 0;
    std::uint32_t drumAt = 0;
    for (int k = 0; k < kEntries; ++k) {
        const std::string word = k % kWordsPerLine == 0 ? (k == 0 ? "\\la " : "/la ") : "la ";
        words.Text(ticks(EntryMs(k)) - wordAt, word);
        wordAt = ticks(EntryMs(k));
        drums.NoteOn(ticks(EntryMs(k)) - drumAt, 9, 75, 127).NoteOff(ticks(20), 9, 75);
        drumAt = ticks(EntryMs(k)) + ticks(20);
    }
    words.EndOfTrack(ticks(1500));
    drums.EndOfTrack(ticks(1500));
    song = folder / (std::string(kSongNumber) + " Bài Nhịp.kar");
    return WriteFile(song, BuildSmf(1, 480, {tempo, words, drums}));
}

// A song video: a dark picture with a small white ball, H.264 at 30 frames a
// second, the bursts as Vorbis in Matroska (whose decoded sound starts where
// its time stamps say; AAC from voaacenc in MP4 comes 33 ms late, with no
// edit list to say so), and an LRC beside it.
bool MakeVideoSong(const fs::path& folder, fs::path& song)
{
    const fs::path wav = folder / "bursts.wav";
    song = folder / (std::string(kSongNumber) + " Bài Nhịp.mkv");
    const int frames = kSongMs * 30 / 1000;
    const std::string description =
        "matroskamux name=mux ! filesink name=out  "
        "videotestsrc pattern=ball num-buffers=" + std::to_string(frames) +
        " ! video/x-raw,format=I420,width=1280,height=720,framerate=30/1 ! "
        "x264enc speed-preset=veryfast bitrate=2000 ! video/x-h264,profile=high ! mux.  "
        "filesrc location=\"" + wav.string() + "\" ! wavparse ! audioconvert ! vorbisenc ! mux.";
    const bool made = WriteFile(wav, BurstsWav()) && WriteMediaFile(description, song) &&
                      WriteFile(fs::path(song).replace_extension(".lrc"), LrcLines());
    fs::remove(wav);
    return made;
}

struct LagCase {
    const char* name;
    std::function<bool(const fs::path& folder, fs::path& song)> make;
};

const std::vector<LagCase>& LagCases()
{
    static const std::vector<LagCase> cases = {
        {"mp3_lrc", MakeMp3Song},
        {"kar", MakeKarSong},
        {"video_lrc", MakeVideoSong},
    };
    return cases;
}

// --- the screen -------------------------------------------------------------

constexpr int kGrabTop = 720;  // the lower third, where the lines stand
constexpr int kCell = 4;       // the sung colour is kept per 4x4 cell

// Which cells of the lower third held the sung colour (the male blue) at one
// moment.
struct Grab {
    std::int64_t at = 0;  // monotonic ns, the middle of the grab
    std::vector<std::uint8_t> cells;
};

bool SungBlue(std::uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF;
    const int g = (pixel >> 8) & 0xFF;
    const int b = pixel & 0xFF;
    return r < 40 && g < 40 && b > 200;
}

// Grabs the lower third of the screen every 8 ms until `stop`.
class ScreenGrabber {
public:
    bool Open()
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_ || !XShmQueryExtension(display_))
            return false;
        const int screen = DefaultScreen(display_);
        width_ = DisplayWidth(display_, screen);
        height_ = DisplayHeight(display_, screen) - kGrabTop;
        image_ = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
                                 ZPixmap, nullptr, &shm_, width_, height_);
        if (!image_)
            return false;
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line * image_->height),
                            IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        const bool attached = XShmAttach(display_, &shm_);
        XSync(display_, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        return attached && image_->bits_per_pixel == 32;
    }

    ~ScreenGrabber()
    {
        if (image_) {
            XShmDetach(display_, &shm_);
            XDestroyImage(image_);
            shmdt(shm_.shmaddr);
        }
        if (display_)
            XCloseDisplay(display_);
    }

    void Run(const std::atomic<bool>& stop)
    {
        const Window root = DefaultRootWindow(display_);
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            Grab grab;
            const std::int64_t before = SinkMonitor::Now();
            XShmGetImage(display_, root, image_, 0, kGrabTop, AllPlanes);
            const std::int64_t after = SinkMonitor::Now();
            grab.at = (before + after) / 2;
            grab.cells.assign(static_cast<std::size_t>(Columns() * Rows()), 0);
            for (int y = 0; y < height_; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(image_->data + y * image_->bytes_per_line);
                for (int x = 0; x < width_; ++x) {
                    if (SungBlue(row[x]))
                        grab.cells[static_cast<std::size_t>(y / kCell * Columns() + x / kCell)] = 1;
                }
            }
            grabs.push_back(std::move(grab));
            next += std::chrono::milliseconds(8);
            std::this_thread::sleep_until(next);
        }
    }

    int Columns() const { return (width_ + kCell - 1) / kCell; }
    int Rows() const { return (height_ + kCell - 1) / kCell; }

    std::vector<Grab> grabs;

private:
    Display* display_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    int width_ = 0;
    int height_ = 0;
};

// Runs of indices where `on` holds, joined across gaps of at most `gap`.
std::vector<std::pair<int, int>> Runs(const std::vector<bool>& on, int gap)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < static_cast<int>(on.size()); ++i) {
        if (!on[static_cast<std::size_t>(i)])
            continue;
        if (!runs.empty() && i - runs.back().second <= gap + 1)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    return runs;
}

struct Lags {
    std::vector<double> ms;
    int missed = 0;
    int grabs = 0;
    double grabHz = 0;
    int lines = 0;
    int wordsFound = 0;
};

// Each entry's lag: the first grab from 300 ms before its sound on where
// the sung colour newly stands in its word on either line.
Lags Measure(const ScreenGrabber& grabber, const std::vector<double>& onsets)
{
    Lags lags;
    const std::vector<Grab>& grabs = grabber.grabs;
    lags.grabs = static_cast<int>(grabs.size());
    if (grabs.size() < 2)
        return lags;
    lags.grabHz = (grabs.size() - 1) * 1e9 / static_cast<double>(grabs.back().at - grabs.front().at);
    const int columns = grabber.Columns();
    const int rows = grabber.Rows();
    std::vector<bool> rowUsed(static_cast<std::size_t>(rows));
    for (const Grab& grab : grabs)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns && !rowUsed[static_cast<std::size_t>(y)]; ++x)
                rowUsed[static_cast<std::size_t>(y)] = grab.cells[static_cast<std::size_t>(y * columns + x)];
    const auto lines = Runs(rowUsed, 2);
    struct Place {
        int top, bottom, left, right;
    };
    std::vector<std::vector<Place>> words;  // per line, its words
    for (const auto& [top, bottom] : lines) {
        std::vector<bool> columnUsed(static_cast<std::size_t>(columns));
        for (const Grab& grab : grabs)
            for (int y = top; y <= bottom; ++y)
                for (int x = 0; x < columns; ++x)
                    if (grab.cells[static_cast<std::size_t>(y * columns + x)])
                        columnUsed[static_cast<std::size_t>(x)] = true;
        std::vector<Place> places;
        // The light outline parts a word's letters; the gap between words is wider.
        for (const auto& [left, right] : Runs(columnUsed, 3))
            places.push_back({top, bottom, left, right});
        words.push_back(places);
    }
    auto sungIn = [&](const Grab& grab, const Place& place) {
        for (int y = place.top; y <= place.bottom; ++y)
            for (int x = place.left; x <= place.right; ++x)
                if (grab.cells[static_cast<std::size_t>(y * columns + x)])
                    return true;
        return false;
    };
    lags.lines = static_cast<int>(words.size());
    for (const auto& places : words)
        lags.wordsFound += static_cast<int>(places.size());
    for (std::size_t k = 0; k < onsets.size() && k < kEntries; ++k) {
        const std::size_t w = k % kWordsPerLine;
        double found = -1;
        for (std::size_t g = 1; g < grabs.size() && found < 0; ++g) {
            if (static_cast<double>(grabs[g].at) < onsets[k] - 300e6)
                continue;
            if (static_cast<double>(grabs[g].at) > onsets[k] + 400e6)
                break;
            for (const auto& places : words) {
                if (places.size() == kWordsPerLine && sungIn(grabs[g], places[w]) &&
                    !sungIn(grabs[g - 1], places[w]))
                    found = static_cast<double>(grabs[g].at);
            }
        }
        if (found < 0)
            ++lags.missed;
        else
            lags.ms.push_back((found - onsets[k]) / 1e6);
    }
    return lags;
}

void Screenshot(const std::string& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + QString::fromStdString(name) +
                                                         QStringLiteral(".png"));
}

void BM_ProgramLyricLag(benchmark::State& state)
{
    const LagCase& lagCase = LagCases().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(lagCase.name);
    const char* sink = std::getenv("SONADRI_TEST_SINK");
    if (!EnsureDesktopApplication()) {
        state.SkipWithError("needs the X server (DISPLAY) and to run alone");
        return;
    }
    if (!std::getenv("PULSE_SERVER") || !sink) {
        state.SkipWithError("no PulseAudio test sink");
        return;
    }
    if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
        state.SkipWithError("needs a 1920x1080 screen");
        return;
    }
    TempDir folder;
    const fs::path songs = folder.path() / "songs";
    fs::create_directories(songs);
    fs::path song;
    if (!lagCase.make(songs, song)) {
        state.SkipWithError("could not make the song");
        return;
    }
    SinkMonitor monitor(std::string(sink) + ".monitor");
    if (!monitor.Start()) {
        state.SkipWithError("could not record the sink");
        return;
    }
    // Every run's lags and misses; the grab rate and what was found, of the last run.
    Lags total;
    std::vector<double>& all = total.ms;
    int run = 0;
    for (auto _ : state) {
        RealProgram program(folder.path() / ("program-" + std::to_string(run++)),
                            fs::path(SONADRI_PROGRAM_DIR) / "video.mpg", songs);
        QProcess process;
        ScreenGrabber grabber;
        if (!grabber.Open()) {
            state.SkipWithError("could not grab the screen");
            return;
        }
        monitor.Take();
        std::atomic<bool> stop{false};
        std::thread grabbing([&] { grabber.Run(stop); });
        const bool started = program.Start(process) && RealProgram::TypeSongNumber(kSongNumber);
        if (started) {
            // A look at the second line half sung, beside the benchmark program.
            constexpr int kShotMs = kFirstMs + 6 * kStepMs + 250;
            Pause(kShotMs);
            Screenshot(std::string("lyric_lag_") + lagCase.name);
            Pause(kSongMs + 2000 - kShotMs);
        }
        stop = true;
        grabbing.join();
        Stop(process);
        if (!started) {
            state.SkipWithError("the program did not start");
            return;
        }
        std::vector<double> onsets = Onsets(monitor.Take());
        if (static_cast<int>(onsets.size()) != kEntries) {
            state.SkipWithError(("heard " + std::to_string(onsets.size()) + " sounds, not " +
                                 std::to_string(kEntries)).c_str());
            return;
        }
        const Lags lags = Measure(grabber, onsets);
        all.insert(all.end(), lags.ms.begin(), lags.ms.end());
        total.missed += lags.missed;
        total.grabHz = lags.grabHz;
        total.lines = lags.lines;
        total.wordsFound = lags.wordsFound;
    }
    if (all.empty()) {
        state.SkipWithError(("the wipe was never seen: " + std::to_string(total.lines) + " lines, " +
                             std::to_string(total.wordsFound) + " words").c_str());
        return;
    }
    std::sort(all.begin(), all.end());
    auto at = [&](double share) { return all[static_cast<std::size_t>(share * (all.size() - 1) + 0.5)]; };
    state.counters["lag_ms_median"] = at(0.5);
    state.counters["lag_ms_p10"] = at(0.1);
    state.counters["lag_ms_p90"] = at(0.9);
    state.counters["lag_ms_min"] = all.front();
    state.counters["lag_ms_max"] = all.back();
    state.counters["entries"] = static_cast<double>(all.size());
    state.counters["missed"] = total.missed;
    state.counters["grab_hz"] = total.grabHz;
}
BENCHMARK(BM_ProgramLyricLag)
    ->DenseRange(0, static_cast<int>(LagCases().size()) - 1)
    ->Iterations(2)
    ->Unit(benchmark::kSecond);

}  // namespace
