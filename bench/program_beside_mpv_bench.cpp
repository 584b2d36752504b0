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
#include "process_share.h"
#include "program_scenes.h"
#include "real_program.h"

#include "support/media_writer.h"
#include "support/temp_dir.h"

#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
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
constexpr int kWarmUpMs = 4000;  // from the song's start to the span measured
constexpr int kSpanMs = 10000;
constexpr int kRuns = 3;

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
    for (int line = 0; line < kLyricLines; ++line) {
        const int start = 1 + line * 4;
        const int shown = std::max(start - 4, 0);
        const int margin = line % 2 == 0 ? 60 : 170;
        std::string text = "{\\k" + std::to_string((start - shown) * 100) + "}";
        for (const char* word : kLyricWords)
            text += "{\\k100}" + std::string(word) + " ";
        ass += "Dialogue: 0," + AssTime(shown) + "," + AssTime(start + 4) + ",Lyric,,0,0," +
               std::to_string(margin) + ",," + text + "\n";
    }
    return ass;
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
