// Song text in the real program: an audio song with a UTF-8 LRC file beside
// it (no byte-order mark, as most LRC files are made today), played from the
// play list under "Autodetect", shows its title whole in the player's title
// band and on the karaoke screen, and its lyrics there.
#include "playing_program.h"
#include "pointer_and_screen.h"
#include "program_process.h"

#include "platform/windows_font.h"
#include "support/media_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kPlayerAt(100, 100);
const QRect kTitleBand(14, 56, 386, 30);
const QRect kVideoWindow(100, 282, 648, 526);
const QString kTitle = QStringLiteral("Ngày Xưa Em Đến");

bool IsWhite(QRgb p)
{
    return qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) > 220;
}

void WriteDefaultPlayList(const fs::path& dataFolder, const fs::path& song)
{
    const QString text = QStringLiteral("#EXTM3U\r\n") + QString::fromStdString(song.string()) + QStringLiteral("\r\n");
    fs::create_directories(dataFolder / "Brevindo");
    QFile file(QString::fromStdString((dataFolder / "Brevindo" / "sonadri.m3u").string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

TEST(LyricTextDesktop, AUtf8LrcShowsItsTitleWholeInTheTitleBandAndOnTheScreen)
{
    Program program;
    const fs::path songs = program.FolderPath("data") / "songs";
    fs::create_directories(songs);
    const fs::path song = songs / "song.mp3";
    ASSERT_TRUE(WriteMediaFile(ToneMp3Description(20), song));
    std::ofstream(songs / "song.lrc", std::ios::binary)
        << ("[ti:" + kTitle.toStdString() + "]\n[ar:Ca S\xC4\xA9]\n[00:05.00]" + kTitle.toStdString() + "\n");
    // A plain background, so the screen's text stands out.
    const fs::path background = program.FolderPath("data") / "green.mkv";
    ASSERT_TRUE(WriteMediaFile("matroskamux name=mux ! filesink name=out  videotestsrc num-buffers=500 "
                               "pattern=solid-color foreground-color=" +
                                   std::to_string(kBackgroundColour) +
                                   " ! video/x-raw,width=320,height=240,framerate=25/1 ! "
                                   "x264enc speed-preset=ultrafast ! mux.",
                               background));
    WriteDefaultPlayList(program.FolderPath("data"), song);
    QDir().mkpath(QFileInfo(program.SettingsFile()).path());
    QSettings settings(program.SettingsFile(), QSettings::IniFormat);
    settings.setValue("Setup/CodePage", 0);  // "Autodetect"
    settings.setValue("Setup/Player_Left", kPlayerAt.x());
    settings.setValue("Setup/Player_Top", kPlayerAt.y());
    settings.setValue("Setup/Video_Left", kVideoWindow.x());
    settings.setValue("Setup/Video_Top", kVideoWindow.y());
    settings.setValue("Setup/Video_Width", kVideoWindow.width());
    settings.setValue("Setup/Video_Height", kVideoWindow.height());
    settings.setValue("Setup/PlayList_Left", kPlayerAt.x() + 417);
    settings.setValue("Setup/PlayList_Top", kPlayerAt.y());
    settings.setValue("Setup/FullScreen", 0);
    settings.setValue("Setup/ReservedListEnable", 0);
    settings.setValue("Setup/HasScore", 0);
    settings.setValue("Setup/Background", 0);
    settings.setValue("Setup/BackgroundVideo", QString::fromStdString(background.string()));
    settings.sync();
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();

    const QRect band = kTitleBand.translated(kPlayerAt);
    ASSERT_TRUE(WaitUntil([&] { return ExtentOf(GrabScreen(band), IsWhite).count > 150; })) << "no title drawn";
    const QImage idle = GrabScreen(band);
    const QPoint firstRow = kPlayerAt + QPoint(417 + 100, 31);
    ASSERT_TRUE(Xdotool(At(firstRow) << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                                     << QStringLiteral("1")));
    ASSERT_TRUE(WaitUntil([&] { return GrabScreen(band) != idle; })) << "the song's title never showed";

    // The band shows the title as wide as the band's font draws it; read as
    // the locale's code page the same bytes would be a third wider.
    const QFont bandFont = WindowsFont(QStringLiteral("Arial"), 22, 700);
    const int expected = QFontMetrics(bandFont).horizontalAdvance(kTitle);
    const int garbled = QFontMetrics(bandFont).horizontalAdvance(QString::fromLatin1(kTitle.toUtf8()));
    ASSERT_GT(garbled, expected * 5 / 4);
    PixelExtent shown;
    ASSERT_TRUE(WaitUntil([&] {
        shown = ExtentOf(GrabScreen(band, QStringLiteral("lyric_text_title_band")), IsWhite);
        return shown.count > 0 && std::abs(shown.right - shown.left + 1 - expected) <= expected / 10;
    })) << "title " << shown.right - shown.left + 1 << " px wide, " << expected << " expected";
    GrabScreen(QRect(kPlayerAt, QSize(416, 181)), QStringLiteral("lyric_text_player"));

    // The karaoke screen opens the song with its title, centred over the background.
    const QRect picture = kVideoWindow.adjusted(20, 40, -20, -60);
    PixelExtent title;
    ASSERT_TRUE(WaitUntil([&] {
        title = ExtentOf(GrabScreen(picture), IsLight);
        return title.count > 300;
    })) << "no title on the screen";
    const QImage screen = GrabScreen(kVideoWindow, QStringLiteral("lyric_text_karaoke_screen"));
    const int middle = (title.left + title.right) / 2;
    EXPECT_NEAR(middle, picture.width() / 2, picture.width() / 20) << "the title is not centred";
    EXPECT_GT(ExtentOf(screen, [](QRgb p) { return IsNear(p, kBackgroundColour, 12); }).count,
              screen.width() * screen.height() / 3)
        << "no background under the title";

    // Then the lyric line of the same text takes its place.
    const QImage titlePage = GrabScreen(picture);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QImage now = GrabScreen(picture);
            return now != titlePage && ExtentOf(now, IsLight).count > 300;
        },
        20000))
        << "no lyrics on the screen";
    GrabScreen(kVideoWindow, QStringLiteral("lyric_text_karaoke_lyrics"));
}

}  // namespace
