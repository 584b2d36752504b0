// The real program (build/bin/sonadri, a process of its own) beside mpv, in
// one run: each plays the same song full screen on the X server (DISPLAY, as
// scripts/with-test-env starts it, 1920x1080) over the same background video
// with the same lyric lines, the program from its LRC file, mpv from an .ass
// file with \k tags rendered by libass. They take turns, three runs each, and
// the share of one core of each is measured over the same span (the process
// and its children, and the X server beside each). A screenshot after each
// span shows the lines were on the screen (text_pixels_*); ratio_* are the
// program's share over mpv's, run by run.
//
// Run it alone: scripts/with-test-env build/bench/sonadri_bench
//   --benchmark_filter=BesideMpv
// It is skipped when mpv is not installed.
//
// Cases are rows of BesideMpvCases(): a name, the files to play (the song the
// program finds by its number, its background video, the .ass lines) and,
// where mpv plays them otherwise, its files and options. New cases add a row.

#include "desktop_application.h"
#include "real_program.h"

#include "support/media_writer.h"
#include "support/tone_bursts.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What both players play: the program types kSongNumber to find `song` in its
// song folder (beside it an .lrc of the same name), with `background` as its
// background video (beside a copy of the program); mpv plays `background`
// looped with `song` as its sound and `ass` as its subtitles.
struct BesideMpvScene {
    fs::path background;
    fs::path song;
    fs::path ass;
};

struct BesideMpvCase {
    const char* name;
    // Fills the scene with files made in `folder`; false when they could not be made.
    std::function<bool(const fs::path& folder, BesideMpvScene& scene)> make;
    // What mpv plays, after its common options; empty: `background` looped
    // with `song` as its sound and `ass` as its subtitles.
    std::function<QStringList(const BesideMpvScene& scene)> mpvFiles = {};
};

constexpr const char* kSongNumber = "100001";
constexpr int kLines = 15;       // one line every four seconds, a word a second
constexpr int kWarmUpMs = 4000;  // from the song's start to the span measured
constexpr int kSpanMs = 10000;
constexpr int kRuns = 3;

const char* const kWords[] = {"Một", "hai", "ba", "bốn"};

// An LRC line every four seconds from 1 s, each word a second.
std::string LrcLines()
{
    std::string lrc = "[ti:Bài Đo]\n[ar:Ca Sĩ]\n";
    for (int line = 0; line < kLines; ++line) {
        const int start = 1 + line * 4;
        char text[160];
        std::snprintf(text, sizeof text, "[00:%02d.00]%s <00:%02d.00>%s <00:%02d.00>%s <00:%02d.00>%s\n",
                      start, kWords[0], start + 1, kWords[1], start + 2, kWords[2], start + 3, kWords[3]);
        lrc += text;
    }
    return lrc;
}

std::string AssTime(int seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "0:%02d:%02d.00", seconds / 60, seconds % 60);
    return text;
}

// The same lines for libass: 80 px bold Arial, the unsung part light, the
// sung part blue as the program's male colour, a 3 px dark outline and a
// shadow; each line shows from four seconds before it is sung (as the
// program shows the next line), in one of two rows taken in turn.
std::string AssLines()
{
    std::string ass =
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 1920\nPlayResY: 1080\nWrapStyle: 2\n\n"
        "[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
        "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
        "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Lyric,Arial,80,&H00EE0000,&H00EEEEEE,&H00141414,&H00000000,-1,0,0,0,100,100,0,0,1,3,5,"
        "2,10,10,60,1\n\n"
        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
    for (int line = 0; line < kLines; ++line) {
        const int start = 1 + line * 4;
        const int shown = std::max(start - 4, 0);
        const int margin = line % 2 == 0 ? 60 : 170;
        std::string text = "{\\k" + std::to_string((start - shown) * 100) + "}";
        for (const char* word : kWords)
            text += "{\\k100}" + std::string(word) + " ";
        ass += "Dialogue: 0," + AssTime(shown) + "," + AssTime(start + 4) + ",Lyric,,0,0," +
               std::to_string(margin) + ",," + text + "\n";
    }
    return ass;
}

// An MP3 of a tone burst every second, a minute long.
bool WriteMinuteMp3(const fs::path& folder, const fs::path& mp3)
{
    std::vector<ToneBurst> bursts;
    for (int second = 0; second < 60; ++second)
        bursts.push_back({second * 1000, 400, 440.0 + 20 * (second % 8)});
    const fs::path wav = folder / "tone.wav";
    std::ofstream(wav, std::ios::binary) << ToneBurstWav(bursts, 62000, 44100);
    const bool made = WriteMediaFile(WavToMp3Description(wav.string()), mp3);
    fs::remove(wav);
    return made;
}

bool MakeLyricFiles(const fs::path& folder, BesideMpvScene& scene)
{
    scene.song = folder / (std::string(kSongNumber) + " Bài Đo.mp3");
    if (!WriteMinuteMp3(folder, scene.song))
        return false;
    std::ofstream(fs::path(scene.song).replace_extension(".lrc")) << LrcLines();
    scene.ass = folder / "lines.ass";
    std::ofstream(scene.ass) << AssLines();
    return true;
}

// 1080p25 H.264 High as song videos come (about 6 Mbit/s), a test pattern
// with a field of noise scrolling so that every frame changes, darkened so
// that no pixel of it counts as lyric text; `sound` (launch line of an audio
// branch ending in an encoder) is muxed in when given.
std::string FullHdDescription(int seconds, const std::string& sound)
{
    std::string description =
        "mp4mux name=mux ! filesink name=out  "
        "videotestsrc pattern=smpte horizontal-speed=6 num-buffers=" + std::to_string(seconds * 25) +
        " ! video/x-raw,format=I420,width=1920,height=1080,framerate=25/1 ! "
        "videobalance brightness=-0.2 ! "
        "x264enc speed-preset=veryfast bitrate=6000 key-int-max=50 ! video/x-h264,profile=high ! mux.";
    if (!sound.empty())
        description += "  " + sound + " ! mux.";
    return description;
}

// The cases measured; add a row for another song or background.
const std::vector<BesideMpvCase>& BesideMpvCases()
{
    static const std::vector<BesideMpvCase> cases = {
        {"mp3_lrc_over_program_background",
         [](const fs::path& folder, BesideMpvScene& scene) {
             // The program's own background video, as the build makes it.
             scene.background = fs::path(SONADRI_PROGRAM_DIR) / "video.mpg";
             return fs::exists(scene.background) && MakeLyricFiles(folder, scene);
         }},
        {"mp3_lrc_over_1080p_background",
         [](const fs::path& folder, BesideMpvScene& scene) {
             // Twenty seconds, looped by both players.
             scene.background = folder.parent_path() / "background-1080p.mp4";
             return WriteMediaFile(FullHdDescription(20, ""), scene.background, std::chrono::seconds(180)) &&
                    MakeLyricFiles(folder, scene);
         }},
        {"video_1080p25_song_with_lrc",
         [](const fs::path& folder, BesideMpvScene& scene) {
             // The song is the video, its sound the minute's tone bursts
             // (cut to the video's length); the background is never shown.
             if (!MakeLyricFiles(folder, scene))
                 return false;
             const fs::path mp3 = scene.song;
             scene.song = fs::path(mp3).replace_extension(".mp4");
             fs::rename(fs::path(mp3).replace_extension(".lrc"), fs::path(scene.song).replace_extension(".lrc"));
             const std::string sound = "filesrc location=\"" + mp3.string() +
                                       "\" ! decodebin ! audioconvert ! audioresample ! "
                                       "audio/x-raw,rate=48000,channels=2 ! voaacenc";
             const bool made =
                 WriteMediaFile(FullHdDescription(40, sound), scene.song, std::chrono::seconds(300));
             fs::remove(mp3);
             scene.background = fs::path(SONADRI_PROGRAM_DIR) / "video.mpg";
             return made && fs::exists(scene.background);
         },
         [](const BesideMpvScene& scene) {
             return QStringList{QString::fromStdString("--sub-file=" + scene.ass.string()),
                                QString::fromStdString(scene.song.string())};
         }},
    };
    return cases;
}

// --- measuring --------------------------------------------------------------

struct ProcessStat {
    pid_t parent = 0;
    long long ticks = 0;  // user + system
    std::string name;
};

std::map<pid_t, ProcessStat> AllProcesses()
{
    std::map<pid_t, ProcessStat> all;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string base = entry.path().filename().string();
        if (base.empty() || !std::all_of(base.begin(), base.end(), ::isdigit))
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        ProcessStat stat;
        stat.name = text.substr(open + 1, close - open - 1);
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        std::vector<std::string> values;
        while (fields >> field && values.size() < 15)
            values.push_back(field);
        if (values.size() < 15)
            continue;
        stat.parent = static_cast<pid_t>(std::stol(values[1]));
        stat.ticks = std::stoll(values[11]) + std::stoll(values[12]);
        all[static_cast<pid_t>(std::stol(base))] = stat;
    }
    return all;
}

// CPU ticks of `root` and everything it started.
long long TreeTicks(pid_t root)
{
    const std::map<pid_t, ProcessStat> all = AllProcesses();
    std::set<pid_t> tree{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& [pid, stat] : all) {
            if (!tree.count(pid) && tree.count(stat.parent)) {
                tree.insert(pid);
                grew = true;
            }
        }
    }
    long long ticks = 0;
    for (pid_t pid : tree) {
        const auto it = all.find(pid);
        if (it != all.end())
            ticks += it->second.ticks;
    }
    return ticks;
}

// The test environment's X server: the Xvfb started by one of this
// process's ancestors; 0 when there is none.
pid_t OwnXServer()
{
    const std::map<pid_t, ProcessStat> all = AllProcesses();
    std::set<pid_t> ancestors;
    for (pid_t pid = getpid(); pid > 1;) {
        ancestors.insert(pid);
        const auto it = all.find(pid);
        if (it == all.end())
            break;
        pid = it->second.parent;
    }
    for (const auto& [pid, stat] : all) {
        if (stat.name == "Xvfb" && ancestors.count(stat.parent))
            return pid;
    }
    return 0;
}

struct Share {
    double player = 0;   // share of one core, process tree
    double xServer = 0;  // the X server over the same span
};

Share Measure(pid_t player, pid_t xServer, int spanMs)
{
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    const long long player0 = TreeTicks(player);
    const long long x0 = xServer ? TreeTicks(xServer) : 0;
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(spanMs));
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall0;
    Share share;
    share.player = static_cast<double>(TreeTicks(player) - player0) / tick / wall.count();
    share.xServer = xServer ? static_cast<double>(TreeTicks(xServer) - x0) / tick / wall.count() : 0;
    return share;
}

// Light lyric pixels (the unsung fill 0xEEEEEE, or the sung blue) in the
// bottom third of the screen now; the screen is also written to
// screenshots/<name>.png beside the benchmark program.
int TextPixels(const std::string& name)
{
    QGuiApplication::sync();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png"));
    int count = 0;
    for (int y = shot.height() * 2 / 3; y < shot.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = row[x];
            const bool light = qRed(p) > 225 && qGreen(p) > 225 && qBlue(p) > 225;
            const bool blue = qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) > 210;
            count += light || blue;
        }
    }
    return count;
}

// mpv drawing in software, as the program does on this display: full screen
// without a window manager, X11 images, no hardware decoding.
bool StartMpv(QProcess& process, const BesideMpvCase& besideCase, const BesideMpvScene& scene)
{
    QStringList arguments{"--no-config", "--fs",      "--x11-netwm=no", "--vo=x11",       "--hwdec=no",
                          "--ao=pulse",  "--no-osc",  "--no-terminal",  "--sub-ass=yes"};
    if (besideCase.mpvFiles) {
        arguments += besideCase.mpvFiles(scene);
    } else {
        arguments << "--loop-file=inf" << QString::fromStdString("--audio-file=" + scene.song.string())
                  << QString::fromStdString("--sub-file=" + scene.ass.string())
                  << QString::fromStdString(scene.background.string());
    }
    process.start(QStringLiteral("mpv"), arguments);
    return process.waitForStarted(10000);
}

void BM_ProgramBesideMpvFullScreen(benchmark::State& state)
{
    const BesideMpvCase& besideCase = BesideMpvCases().at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(besideCase.name);
    if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty()) {
        state.SkipWithError("mpv is not installed");
        return;
    }
    if (!DesktopAndSoundReady(state, true))
        return;
    TempDir folder;
    const fs::path media = folder.path() / "songs";
    fs::create_directories(media);
    BesideMpvScene scene;
    if (!besideCase.make(media, scene)) {
        state.SkipWithError("could not make the case's media");
        return;
    }
    const pid_t xServer = OwnXServer();

    std::vector<double> program;
    std::vector<double> mpv;
    std::vector<double> programX;
    std::vector<double> mpvX;
    int programText = INT_MAX;
    int mpvText = INT_MAX;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            {
                RealProgram beside(folder.path() / ("program-run-" + std::to_string(run)), scene.background,
                                   scene.song.parent_path());
                QProcess process;
                if (!beside.Start(process) || !beside.TypeSongNumber(kSongNumber)) {
                    Stop(process);
                    state.SkipWithError("the program did not start");
                    return;
                }
                Pause(kWarmUpMs);
                const Share share = Measure(static_cast<pid_t>(process.processId()), xServer, kSpanMs);
                programText = std::min(programText, TextPixels(std::string("beside_mpv_") + besideCase.name + "_program"));
                program.push_back(share.player);
                programX.push_back(share.xServer);
                Stop(process);
            }
            {
                QProcess process;
                if (!StartMpv(process, besideCase, scene)) {
                    state.SkipWithError("mpv did not start");
                    return;
                }
                Pause(kWarmUpMs);
                const Share share = Measure(static_cast<pid_t>(process.processId()), xServer, kSpanMs);
                mpvText = std::min(mpvText, TextPixels(std::string("beside_mpv_") + besideCase.name + "_mpv"));
                mpv.push_back(share.player);
                mpvX.push_back(share.xServer);
                Stop(process);
            }
        }
    }
    auto low = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    auto high = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    // Each run's program share over the mpv share of the turn that followed it.
    std::vector<double> ratio;
    for (std::size_t run = 0; run < program.size() && run < mpv.size(); ++run)
        ratio.push_back(mpv[run] > 0 ? program[run] / mpv[run] : 0);
    state.counters["ratio_min"] = low(ratio);
    state.counters["ratio_max"] = high(ratio);
    state.counters["program_min"] = low(program);
    state.counters["program_max"] = high(program);
    state.counters["mpv_min"] = low(mpv);
    state.counters["mpv_max"] = high(mpv);
    state.counters["program_x_min"] = low(programX);
    state.counters["program_x_max"] = high(programX);
    state.counters["mpv_x_min"] = low(mpvX);
    state.counters["mpv_x_max"] = high(mpvX);
    state.counters["text_pixels_program"] = programText;
    state.counters["text_pixels_mpv"] = mpvText;
}
BENCHMARK(BM_ProgramBesideMpvFullScreen)
    ->DenseRange(0, static_cast<int>(BesideMpvCases().size()) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
