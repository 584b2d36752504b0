// The real program full screen, as singers use it: build/bin/sonadri started
// with "FullScreen" on the 1920x1080 test X server, over a background video
// of one colour, songs chosen by typed numbers and Ctrl+N, and every text and
// picture looked for on screenshots of the X server.
#include "play_songs.h"
#include "pointer_and_screen.h"
#include "program_process.h"

#include "platform/windows_font.h"
#include "support/media_writer.h"
#include "support/smf_builder.h"
#include "support/tone_bursts.h"
#include "songs/zip_writer.h"

#include <QFontMetricsF>
#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The background video's one colour, RGB(40,100,40).
constexpr QRgb kVideoColour = 0xFF286428;
const QRect kMonitor(0, 0, 1920, 1080);
// The split screen's middle panel and lyric band on a 1080-high monitor.
const QRect kPanel(0, 136, 1920, 330);
const QRect kBand(0, 1080 - 282, 1920, 266);

bool Near(QRgb pixel, QRgb colour, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

bool IsLightFill(QRgb pixel) { return Near(pixel, 0xFFEEEEEE, 10); }
bool IsMaleBlue(QRgb pixel) { return Near(pixel, 0xFF0000EE, 24); }
bool IsWhiteFill(QRgb pixel) { return Near(pixel, 0xFFFFFFFF, 6); }
bool IsScoreOrange(QRgb pixel) { return Near(pixel, 0xFFFF8A14, 24); }
bool IsQueueBlue(QRgb pixel) { return Near(pixel, 0xFF0800AC, 24); }
bool IsCdgRed(QRgb pixel) { return Near(pixel, 0xFFFF0000, 40); }
bool IsCdgYellow(QRgb pixel) { return Near(pixel, 0xFFFFFF00, 40); }

// The rows of `area` holding matching pixels, in runs at least 8 empty rows apart.
int TextRows(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& matches)
{
    int runs = 0;
    int gap = 8;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const bool any = ExtentOf(image, QRect(area.left(), y, area.width(), 1), matches).count > 0;
        if (any && gap >= 8)
            ++runs;
        gap = any ? 0 : gap + 1;
    }
    return runs;
}

QImage Screen(const QString& name = {})
{
    return GrabScreen(kMonitor, name).convertToFormat(QImage::Format_RGB32);
}

// Waits for a screen on which `shows` holds; the last screen grabbed.
QImage WaitForScreen(const std::function<bool(const QImage&)>& shows, int boundMs = 15000)
{
    QImage shot;
    WaitUntil([&] {
        shot = Screen();
        return shows(shot);
    }, boundMs);
    return shot;
}

bool Keys(const QStringList& keys)
{
    QStringList arguments = At(kMonitor.center());
    arguments << QStringLiteral("key") << QStringLiteral("--delay") << QStringLiteral("60") << keys;
    return Xdotool(arguments);
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// An MP3 of silence with a short tone now and then, `totalMs` long.
bool WriteMp3(const fs::path& path, int totalMs)
{
    const fs::path wav = path.parent_path() / "tone.wav";
    WriteFile(wav, ToneBurstWav({{500, 200, 440}}, totalMs));
    const bool made = WriteMediaFile(WavToMp3Description(wav.string()), path);
    fs::remove(wav);
    return made;
}

// The two-line songs: the second line is on screen (4 s ahead) while the
// first is sung, "Một" from 2 s, "hai" from 2.6 s, "ba" from 3.2 s.
const char* const kLrc = "[ti:Bài LRC]\n[00:02.00]Một <00:02.60>hai <00:03.20>ba\n[00:05.00]Dô ta\n";
const std::vector<Syllable> kSyllables = {
    {"\\Một ", 2000}, {"hai ", 2600}, {"ba", 3200}, {"/Dô ", 5000}, {"ta", 5500},
};
constexpr int kSongMs = 6500;

std::string TwoLineKar()
{
    auto ticks = [](int ms) { return static_cast<std::uint32_t>(ms * 960 / 1000); };
    SmfTrack tempo;
    tempo.Tempo(0, 500000).EndOfTrack();
    SmfTrack words;
    words.Text(0, "@TBài KAR");
    SmfTrack music;
    music.Program(0, 0, 0);
    std::uint32_t wordsAt = 0;
    std::uint32_t musicAt = 0;
    for (const Syllable& syllable : kSyllables) {
        const std::uint32_t at = ticks(syllable.ms);
        words.Text(at - wordsAt, syllable.text);
        wordsAt = at;
        music.NoteOn(at - musicAt, 0, 64, 100).NoteOff(ticks(300), 0, 64);
        musicAt = at + ticks(300);
    }
    words.EndOfTrack(ticks(kSongMs) - wordsAt);
    music.EndOfTrack(ticks(kSongMs) - musicAt);
    return BuildSmf(1, 480, {tempo, words, music});
}

// The share of the sung line that the sung colour covers: from the line's
// left to the sung colour's right, over the line's width.
double SungShare(const QImage& shot)
{
    const PixelExtent sung = ExtentOf(shot, kBand, IsMaleBlue);
    if (sung.count == 0)
        return 0;
    const PixelExtent line = ExtentOf(shot, QRect(0, sung.top, 1920, sung.bottom - sung.top + 1),
                             [](QRgb p) { return IsLightFill(p) || IsMaleBlue(p); });
    return static_cast<double>(sung.right - line.left) / std::max(line.right - line.left, 1);
}

// The program, copied beside a background video of one colour and the
// build's applause, with songs numbered 100001 (MP3+LRC), 100002 (.kar) and
// 100003 (MP3+G).
class FullScreenProgram {
public:
    FullScreenProgram()
    {
        const fs::path folder = program.FolderPath("data") / "program";
        const fs::path songs = program.FolderPath("data") / "songs";
        fs::create_directories(folder);
        fs::create_directories(songs);
        // The build's program, or the one SONADRI_TEST_PROGRAM names.
        fs::copy_file(program.ProgramPath().toStdString(), folder / "sonadri");
        fs::copy_file(fs::path(SONADRI_PROGRAM_DIR) / "applause.mp3", folder / "applause.mp3");
        ready = WriteMediaFile("matroskamux name=mux ! filesink name=out  videotestsrc num-buffers=250 "
                               "pattern=solid-color foreground-color=" +
                                   std::to_string(kVideoColour) +
                                   " ! video/x-raw,width=320,height=240,framerate=25/1 ! "
                                   "x264enc speed-preset=ultrafast ! mux.",
                               folder / "video.mpg");
        program.SetProgramPath(QString::fromStdString((folder / "sonadri").string()));

        ready = ready && WriteMp3(songs / "100001 Bài LRC.mp3", kSongMs);
        WriteFile(songs / "100001 Bài LRC.lrc", kLrc);
        WriteFile(songs / "100002 Bài KAR.kar", TwoLineKar());
        ready = ready && WriteMp3(songs / "100003 Bài CDG.mp3", 8000);
        WriteFile(songs / "100003 Bài CDG.cdg", CdgSong());

        QDir().mkpath(QFileInfo(program.SettingsFile()).path());
        QSettings settings(program.SettingsFile(), QSettings::IniFormat);
        settings.setValue("Setup/FullScreen", 1);
        settings.setValue("Setup/CodePage", 17);
        settings.setValue("Setup/ReservedListEnable", 1);
        settings.setValue("Setup/SongsLocation1", QString::fromStdString(songs.string()));
        settings.setValue("Setup/HasScore", 1);
        settings.sync();
    }

    Program program;
    bool ready = false;
};

}  // namespace

TEST(FullScreenProgramDesktop, EveryTextAndPictureShowsThroughTheSongs)
{
    FullScreenProgram run;
    ASSERT_TRUE(run.ready);
    ASSERT_TRUE(run.program.StartAndWaitForCreation()) << run.program.errors().toStdString();

    // Idle: "Xin Chọn Bài Hát" in the male blue with its light outline, on the panel.
    QImage shot = WaitForScreen([](const QImage& s) { return ExtentOf(s, kPanel, IsMaleBlue).count > 2000; });
    Screen(QStringLiteral("full_screen_1_idle_title"));
    const PixelExtent prompt = ExtentOf(shot, kPanel, IsMaleBlue);
    EXPECT_GT(prompt.count, 2000) << "no idle title";
    EXPECT_GT(prompt.width(), 400);
    EXPECT_NEAR((prompt.left + prompt.right) / 2, 960, 40);
    EXPECT_GT(ExtentOf(shot, kPanel, IsLightFill).count, 500) << "no outline";
    EXPECT_TRUE(Near(shot.pixel(960, 700), kVideoColour, 12)) << "the video does not show";

    // A typed number: all six digits in the big font, white on the panel.
    ASSERT_TRUE(Keys({"1", "0", "0", "0", "0", "1"}));
    const double digitsWidth = QFontMetricsF(WindowsFont(QStringLiteral("Arial"), 126, 700))
                                   .horizontalAdvance(QStringLiteral("100001"));
    shot = WaitForScreen([&](const QImage& s) {
        return ExtentOf(s, kPanel, IsWhiteFill).width() > digitsWidth * 0.8;
    });
    Screen(QStringLiteral("full_screen_2_typed_number"));
    const PixelExtent number = ExtentOf(shot, kPanel, IsWhiteFill);
    EXPECT_NEAR(number.width(), digitsWidth, digitsWidth * 0.15) << "the number shows only in part";
    EXPECT_GT(number.bottom - number.top, 70);

    // The MP3+LRC song: both lines in the band, the first wiped from its left.
    ASSERT_TRUE(Keys({"Return"}));
    shot = WaitForScreen([](const QImage& s) {
        return TextRows(s, kBand, IsLightFill) >= 2 && SungShare(s) > 0.1;
    });
    Screen(QStringLiteral("full_screen_3_lrc_lines"));
    EXPECT_EQ(TextRows(shot, kBand, IsLightFill), 2) << "not two lyric lines";
    const double lrcShare = SungShare(shot);
    EXPECT_GT(lrcShare, 0.1);
    EXPECT_LT(lrcShare, 0.95);
    EXPECT_EQ(ExtentOf(shot, QRect(0, 0, 1920, kBand.top()), IsMaleBlue).count, 0);

    // The MP3+G song reserved: the queue line in the top strip.
    ASSERT_TRUE(Keys({"1", "0", "0", "0", "0", "3", "Return"}));
    shot = WaitForScreen([](const QImage& s) { return ExtentOf(s, QRect(0, 0, 1920, 100), IsQueueBlue).count > 50; });
    Screen(QStringLiteral("full_screen_3b_queue_line"));
    // "1 - " in the small font at the monitor's scale, its digit about 33 px tall.
    const PixelExtent queue = ExtentOf(shot, QRect(0, 0, 1920, 100), IsQueueBlue);
    EXPECT_GT(queue.bottom - queue.top, 25) << "the queue line is too small to read";
    EXPECT_GT(ExtentOf(shot, QRect(0, 0, 1920, 100), [](QRgb p) { return Near(p, 0xFFDCDCDC, 12); }).count,
              queue.count / 4)
        << "no light outline around the queue line";

    // The MP3+G song next, over the background video: a red band, then a
    // yellow one, with no dark fringe where they meet the video.
    ASSERT_TRUE(Keys({"ctrl+n"}));
    shot = WaitForScreen([](const QImage& s) { return ExtentOf(s, kMonitor, IsCdgYellow).count > 100000; });
    Screen(QStringLiteral("full_screen_4_cdg_over_video"));
    const PixelExtent yellow = ExtentOf(shot, kMonitor, IsCdgYellow);
    ASSERT_GT(yellow.count, 100000) << "no CD+G picture";
    // Columns across the band's top and bottom edges: every pixel is the
    // video, the yellow, or between them, never darker than both.
    const int darkest = std::min(qGray(kVideoColour), qGray(0xFFFFFF00)) - 12;
    int fringe = 0;
    for (int x = yellow.left + 20; x < yellow.right - 20; x += 37) {
        for (int y = yellow.top - 12; y <= yellow.top + 12; ++y)
            fringe += qGray(shot.pixel(x, y)) < darkest;
        for (int y = yellow.bottom - 12; y <= yellow.bottom + 12; ++y)
            fringe += qGray(shot.pixel(x, y)) < darkest;
    }
    EXPECT_EQ(fringe, 0) << "dark fringe pixels along the CD+G picture's edges";

    // The .kar next: its lines, the sung part up to a syllable's end, and
    // nothing left of the CD+G picture.
    ASSERT_TRUE(Keys({"1", "0", "0", "0", "0", "2", "Return", "ctrl+n"}));
    shot = WaitForScreen([](const QImage& s) {
        return TextRows(s, kBand, IsLightFill) >= 2 && SungShare(s) > 0.05;
    });
    Screen(QStringLiteral("full_screen_5_kar_lines_after_cdg"));
    EXPECT_EQ(TextRows(shot, kBand, IsLightFill), 2) << "not two lyric lines";
    EXPECT_EQ(ExtentOf(shot, kMonitor, [](QRgb p) { return IsCdgRed(p) || IsCdgYellow(p); }).count, 0)
        << "pieces of the CD+G picture stay";
    const double karShare = SungShare(shot);
    bool atASyllable = false;
    const QString line = QString::fromUtf8("Một hai ba");
    // The lyric font at the program's default size, 70 points at 96 dpi.
    const QFont lyricFont = WindowsFont(QStringLiteral("Arial"), 70 * 96 / 72, 700);
    for (const char* sung : {"Một", "Một hai", "Một hai ba"}) {
        const QFontMetricsF metrics(lyricFont);
        const double share = metrics.boundingRect(QString::fromUtf8(sung)).right() /
                             metrics.boundingRect(line).right();
        atASyllable = atASyllable || std::abs(karShare - share) < 0.06;
    }
    EXPECT_TRUE(atASyllable) << "the sung colour ends inside a syllable: " << karShare;

    // The score once the song has ended: its digits in orange on the panel.
    shot = WaitForScreen([](const QImage& s) { return ExtentOf(s, kPanel, IsScoreOrange).count > 1500; });
    Screen(QStringLiteral("full_screen_6_score"));
    const PixelExtent digits = ExtentOf(shot, kPanel, IsScoreOrange);
    EXPECT_GT(digits.count, 1500) << "no score digits";
    EXPECT_GT(digits.width(), 60);

    EXPECT_TRUE(run.program.EndsCleanlyAfter(SIGTERM)) << run.program.errors().toStdString();
}

TEST(FullScreenProgramDesktop, ACdgSongEndsInItsScoreAloneOrInAZip)
{
    FullScreenProgram run;
    ASSERT_TRUE(run.ready);
    // The MP3+G song again, packed in a zip archive as 100004.
    const fs::path songs = run.program.FolderPath("data") / "songs";
    std::ifstream mp3(songs / "100003 Bài CDG.mp3", std::ios::binary);
    const std::string mp3Bytes{std::istreambuf_iterator<char>(mp3), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(mp3Bytes.empty());
    WriteZip(songs / "100004 Bài CDG nén.zip",
             {ZipEntry("Bai CDG.mp3", mp3Bytes), ZipEntry("Bai CDG.cdg", CdgSong())});
    ASSERT_TRUE(run.program.StartAndWaitForCreation()) << run.program.errors().toStdString();
    WaitForScreen([](const QImage& s) { return ExtentOf(s, kPanel, IsMaleBlue).count > 2000; });

    // The first plays, the zip song is queued behind it.
    ASSERT_TRUE(Keys({"1", "0", "0", "0", "0", "3", "Return", "1", "0", "0", "0", "0", "4", "Return"}));
    const auto cdgColour = [](QRgb p) { return IsCdgRed(p) || IsCdgYellow(p); };
    const QRect strip(0, 0, 1920, 100);
    for (const char* song : {"alone", "zip"}) {
        QImage shot = WaitForScreen([](const QImage& s) { return ExtentOf(s, kMonitor, IsCdgYellow).count > 100000; },
                                    30000);
        Screen(QStringLiteral("full_screen_cdg_picture_%1").arg(QLatin1String(song)));
        ASSERT_GT(ExtentOf(shot, kMonitor, IsCdgYellow).count, 100000) << song << ": no CD+G picture";
        // Something queued behind the zip song too, for the strip to show.
        if (std::string(song) == "zip") {
            ASSERT_TRUE(Keys({"1", "0", "0", "0", "0", "1", "Return"}));
        }
        // The song's end: the score's digits on the panel over the video, and
        // nothing left of the picture.
        shot = WaitForScreen([](const QImage& s) { return ExtentOf(s, kPanel, IsScoreOrange).count > 1500; },
                             20000);
        Screen(QStringLiteral("full_screen_cdg_score_%1").arg(QLatin1String(song)));
        const PixelExtent digits = ExtentOf(shot, kPanel, IsScoreOrange);
        EXPECT_GT(digits.count, 1500) << song << ": no score digits";
        EXPECT_GT(digits.width(), 60) << song;
        EXPECT_NEAR((digits.left + digits.right) / 2, 960, 40) << song;
        EXPECT_EQ(ExtentOf(shot, kMonitor, cdgColour).count, 0) << song << ": the CD+G picture stays";
        EXPECT_TRUE(Near(shot.pixel(960, 700), kVideoColour, 12)) << song << ": the video does not show";
        // The top strip keeps the queue line for the whole score.
        EXPECT_GT(ExtentOf(shot, strip, IsQueueBlue).count, 50) << song << ": no queue line in the strip";
        WaitUntil([] { return false; }, 1500);
        shot = Screen(QStringLiteral("full_screen_cdg_score_later_%1").arg(QLatin1String(song)));
        ASSERT_GT(ExtentOf(shot, kPanel, IsScoreOrange).count, 1500) << song << ": the score ended too soon";
        EXPECT_GT(ExtentOf(shot, strip, IsQueueBlue).count, 50) << song << ": the queue line went from the strip";
    }

    EXPECT_TRUE(run.program.EndsCleanlyAfter(SIGTERM)) << run.program.errors().toStdString();
}
