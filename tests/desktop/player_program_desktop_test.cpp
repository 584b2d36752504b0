// The player window of the real program, as the singer uses it: the program
// built by scripts/run, started with a default play list of generated songs,
// worked with the X server's own pointer and keyboard (xdotool), and looked
// at on the screen.
#include "pointer_and_screen.h"
#include "program_process.h"

#include "support/media_test_support.h"
#include "support/midi_song_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Where the test puts the player window (its settings), and its size.
constexpr QPoint kPlayerAt(100, 100);
constexpr QSize kPlayerSize(416, 181);
const QRect kTitleBand(14, 56, 386, 30);

// A song title longer than the player's title band shows.
const QString kLongTitle =
    QStringLiteral("Người Ấy Đã Ra Đi Mãi Mãi Không Bao Giờ Trở Lại Nữa - Một Bài Hát Rất Dài");

// Holds the pointer's button down from `screen` until it goes out of scope,
// so that a failed check never leaves the button pressed.
class ButtonHeld {
public:
    explicit ButtonHeld(QPoint screen)
        : pressed_(Xdotool(At(screen) << QStringLiteral("mousedown") << QStringLiteral("1")))
    {
    }
    ~ButtonHeld() { Release(); }
    bool pressed() const { return pressed_; }
    // Moves the pointer to `screen` and lets the button go there.
    bool ReleaseAt(QPoint screen)
    {
        return Xdotool(At(screen)) && Release();
    }

private:
    bool Release()
    {
        if (!pressed_)
            return true;
        pressed_ = false;
        return Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    bool pressed_;
};

// The title band of the player window at `player` on the screen now.
QImage TitleBand(QPoint player)
{
    return GrabScreen(kTitleBand.translated(player));
}

// The white pixels (text) of an image, as a mask.
QImage WhiteText(const QImage& image)
{
    QImage mask(image.size(), QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 220 && c.green() > 220 && c.blue() > 220)
                mask.setPixel(x, y, 1);
        }
    return mask;
}

int Count(const QImage& mask)
{
    int count = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            count += mask.pixelIndex(x, y);
    return count;
}

// The share of `image` that is light (a menu's background and the like).
double LightShare(const QImage& image)
{
    int light = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() > 180)
                ++light;
    return static_cast<double>(light) / (image.width() * image.height());
}

// Writes the default play list as the program keeps it: UTF-16LE with a
// byte-order mark and CR LF line ends, "#EXTM3U" then one path a line.
void WriteDefaultPlayList(const fs::path& dataFolder, const std::vector<fs::path>& songs)
{
    QString text = QStringLiteral("#EXTM3U\r\n");
    for (const fs::path& song : songs)
        text += QString::fromStdString(song.string()) + QStringLiteral("\r\n");
    fs::create_directories(dataFolder / "Brevindo");
    QFile file(QString::fromStdString((dataFolder / "Brevindo" / "sonadri.m3u").string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The program with its player window at kPlayerAt and a play list of two
// generated MIDI songs, the first with a long title; a double-click plays a
// row of a play list, a song list (`songList`) takes typed song numbers.
struct StartedProgram {
    explicit StartedProgram(bool songList)
    {
        const fs::path songs = program.FolderPath("data") / "songs";
        fs::create_directories(songs);
        const fs::path longSong = songs / (kLongTitle.toStdString() + ".kar");
        const fs::path shortSong = songs / "Hoa Sứ Nhà Nàng.kar";
        WriteBytes(longSong, HeldNoteSong(69, 480 * 60));
        WriteBytes(shortSong, HeldNoteSong(76, 480 * 60));
        WriteDefaultPlayList(program.FolderPath("data"), {longSong, shortSong});
        QDir().mkpath(QFileInfo(program.SettingsFile()).path());
        QSettings settings(program.SettingsFile(), QSettings::IniFormat);
        settings.setValue("Setup/Player_Left", kPlayerAt.x());
        settings.setValue("Setup/Player_Top", kPlayerAt.y());
        // The video window docked below it, the play list beside it, as
        // the program places them by default.
        settings.setValue("Setup/Video_Left", kPlayerAt.x());
        settings.setValue("Setup/Video_Top", kPlayerAt.y() + 182);
        settings.setValue("Setup/PlayList_Left", kPlayerAt.x() + 417);
        settings.setValue("Setup/PlayList_Top", kPlayerAt.y());
        settings.setValue("Setup/FullScreen", 0);
        settings.setValue("Setup/ReservedListEnable", songList ? 1 : 0);
        settings.sync();
        started = program.StartAndWaitForCreation();
    }

    Program program;
    bool started = false;
};

// The time text's area of the player window at `player`.
QImage TimeText(QPoint player)
{
    return GrabScreen(QRect(player + QPoint(110, 90), QSize(196, 24)));
}

// Waits until the time text has changed `changes` times (a second each).
bool SecondsPass(QPoint player, int changes)
{
    QImage last = TimeText(player);
    for (int i = 0; i < changes; ++i) {
        if (!WaitUntil([&] { return TimeText(player) != last; }))
            return false;
        last = TimeText(player);
    }
    return true;
}

TEST(PlayerProgramDesktop, TheSingerWorksThePlayerWindowWithPointerAndKeys)
{
    StartedProgram run(true);
    ASSERT_TRUE(run.started) << run.program.errors().toStdString();
    QPoint player = kPlayerAt;

    // Idle: the prompt in the middle of the title band once the first tick drew it.
    ASSERT_TRUE(WaitUntil([&] { return Count(WhiteText(TitleBand(player))) > 150; })) << "no title drawn";
    const QImage idle = WhiteText(TitleBand(player));
    GrabScreen(QRect(player, kPlayerSize).adjusted(-20, -20, 20, 20), QStringLiteral("program_player_idle"));
    int left = 0;
    for (int y = 0; y < idle.height(); ++y)
        for (int x = 0; x < idle.width() / 2; ++x)
            left += idle.pixelIndex(x, y);
    const int total = Count(idle);
    EXPECT_GT(left, total / 3) << "the prompt is not centred";
    EXPECT_LT(left, total * 2 / 3) << "the prompt is not centred";

    // The volume thumb held and dragged: the volume shows in the band while
    // the button is down, and the title comes back once it is let go.
    {
        ButtonHeld thumb(player + QPoint(300, 150));
        ASSERT_TRUE(thumb.pressed());
        ASSERT_TRUE(WaitUntil([&] { return WhiteText(TitleBand(player)) != idle; })) << "no volume text";
        GrabScreen(QRect(player, kPlayerSize), QStringLiteral("program_player_volume"));
        ASSERT_TRUE(thumb.ReleaseAt(player + QPoint(280, 150)));
    }
    ASSERT_TRUE(WaitUntil([&] { return WhiteText(TitleBand(player)) == idle; })) << "the volume text stayed";

    // The menu icon opens the menu at the pointer; Esc closes it.
    const QRect menuArea(player + QPoint(18, 11), QSize(200, 160));
    const double before = LightShare(GrabScreen(menuArea));
    ASSERT_TRUE(ClickAt(player + QPoint(18, 11)));
    ASSERT_TRUE(WaitUntil([&] { return LightShare(GrabScreen(menuArea)) > before + 0.5; })) << "no menu";
    GrabScreen(QRect(player, kPlayerSize).adjusted(-20, -20, 120, 120), QStringLiteral("program_player_menu"));
    ASSERT_TRUE(Xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(WaitUntil([&] { return LightShare(GrabScreen(menuArea)) < before + 0.1; })) << "the menu stayed";

    // "Về Phần Mềm Sonadri..." from the menu: the about box over the middle of
    // the screen, closed by a click.
    const QRect middle(QPoint(960, 540) - QPoint(200, 100), QSize(400, 200));
    const QImage emptyMiddle = GrabScreen(middle);
    ASSERT_TRUE(ClickAt(player + QPoint(18, 11)));
    ASSERT_TRUE(WaitUntil([&] { return LightShare(GrabScreen(menuArea)) > before + 0.5; })) << "no menu";
    ASSERT_TRUE(ClickAt(player + QPoint(18 + 60, 11 + 11)));
    ASSERT_TRUE(WaitUntil([&] { return GrabScreen(middle) != emptyMiddle; })) << "no about box";
    GrabScreen(QRect(QPoint(960, 540) - QPoint(309, 167), QSize(618, 334)), QStringLiteral("program_about_box"));
    ASSERT_TRUE(ClickAt(QPoint(960, 540)));
    ASSERT_TRUE(WaitUntil([&] { return GrabScreen(middle) == emptyMiddle; })) << "the about box stayed";

    // Dragged by its surface (there is no window manager): it follows the
    // pointer, and the video window docked below it comes along.
    {
        const QPoint grip = player + QPoint(200, 35);
        ButtonHeld drag(grip);
        ASSERT_TRUE(drag.pressed());
        ASSERT_TRUE(Xdotool(At(grip + QPoint(-20, 20))));
        ASSERT_TRUE(drag.ReleaseAt(grip + QPoint(-40, 40)));
    }
    player += QPoint(-40, 40);
    ASSERT_TRUE(WaitUntil([&] { return WhiteText(TitleBand(player)) == idle; })) << "the window did not move";
    GrabScreen(QRect(player, kPlayerSize).adjusted(-80, -60, 520, 400), QStringLiteral("program_player_moved"));

    // Keys typed on the player window: the song number 2 and Enter play the
    // list's second song, whose title then shows in the band.
    ASSERT_TRUE(ClickAt(player + QPoint(200, 35)));
    ASSERT_TRUE(Xdotool({QStringLiteral("key"), QStringLiteral("2"), QStringLiteral("Return")}));
    ASSERT_TRUE(WaitUntil([&] { return WhiteText(TitleBand(player)) != idle; })) << "the typed song did not start";
    ASSERT_TRUE(SecondsPass(player, 1)) << "the time does not run";
    GrabScreen(QRect(player, kPlayerSize), QStringLiteral("program_player_typed_song"));

    // A song is loaded: the close spot asks first, and Yes ends the program,
    // which keeps the window's place.
    ASSERT_TRUE(ClickAt(player + QPoint(395, 9)));
    const QRect question(player + QPoint(58, 40), QSize(300, 100));
    ASSERT_TRUE(WaitUntil([&] { return LightShare(GrabScreen(question)) > 0.3; })) << "no question";
    ASSERT_TRUE(Xdotool(At(player + QPoint(208, 90)) << QStringLiteral("key") << QStringLiteral("Return")));
    ASSERT_TRUE(run.program.WaitForEnd()) << run.program.errors().toStdString();
    QSettings saved(run.program.SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(saved.value("Setup/Player_Left").toInt(), player.x());
    EXPECT_EQ(saved.value("Setup/Player_Top").toInt(), player.y());
    EXPECT_EQ(saved.value("Setup/PlayList_Show").toInt(), 5);
}

// How many text pixels of `after` are not where those of `before` lie
// `shift` pixels further right, over the middle of the band.
int Mismatches(const QImage& before, const QImage& after, int shift)
{
    int mismatches = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 40; x < before.width() - 40; ++x)
            if (before.pixelIndex(x + shift, y) != after.pixelIndex(x, y))
                ++mismatches;
    return mismatches;
}

TEST(PlayerProgramSound, ASongFromThePlayListPlaysScrollsFollowsTheVolumeAndExitAsks)
{
    REQUIRE_TEST_SINK();
    StartedProgram run(false);
    ASSERT_TRUE(run.started) << run.program.errors().toStdString();
    const QPoint player = kPlayerAt;
    ASSERT_TRUE(WaitUntil([&] { return Count(WhiteText(TitleBand(player))) > 150; })) << "no title drawn";
    const QImage idle = WhiteText(TitleBand(player));

    // A double-click on the play list's first row plays the song with the long title.
    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    const QPoint firstRow = kPlayerAt + QPoint(417 + 100, 31);
    ASSERT_TRUE(Xdotool(At(firstRow) << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                                     << QStringLiteral("1")));
    ASSERT_TRUE(WaitUntil([&] { return WhiteText(TitleBand(player)) != idle; })) << "the song's title never showed";

    // Wider than the band, the title moves left a pixel a tick.
    const QImage before = WhiteText(TitleBand(player));
    ASSERT_TRUE(WaitUntil([&] { return WhiteText(TitleBand(player)) != before; }));
    const QImage after = WhiteText(TitleBand(player));
    EXPECT_LT(Mismatches(before, after, 1), Mismatches(before, after, 0) / 4) << "the title did not scroll";
    GrabScreen(QRect(player, kPlayerSize), QStringLiteral("program_player_playing_long_title"));

    // Heard for three seconds, then the volume thumb dragged off the slider's
    // left end: three seconds of silence while the song goes on.
    ASSERT_TRUE(SecondsPass(player, 3)) << "the time does not run";
    {
        ButtonHeld thumb(player + QPoint(312, 150));
        ASSERT_TRUE(thumb.pressed());
        ASSERT_TRUE(Xdotool(At(player + QPoint(280, 150))));
        ASSERT_TRUE(thumb.ReleaseAt(player + QPoint(240, 150)));
    }
    ASSERT_TRUE(SecondsPass(player, 4)) << "the song stopped";
    GrabScreen(QRect(player, kPlayerSize), QStringLiteral("program_player_playing_silent"));
    const std::vector<std::int16_t> heard = recorder.Stop();
    const std::size_t firstLoud = FirstLoudFrame(heard, 0.02);
    const std::size_t lastLoud = LastLoudFrame(heard, 0.002);
    ASSERT_NE(firstLoud, SIZE_MAX) << "nothing was heard";
    EXPECT_GT(lastLoud - firstLoud, std::size_t{2 * MonitorRecorder::kRate}) << "the song was cut short";
    EXPECT_LT(lastLoud + 2 * MonitorRecorder::kRate, heard.size() / 2) << "still heard after the volume went to 0";

    // A song is loaded: the close spot asks first. No keeps the program, Yes ends it.
    const QRect middle(player + QPoint(58, 40), QSize(300, 100));
    const QImage plain = GrabScreen(middle);
    ASSERT_TRUE(ClickAt(player + QPoint(395, 9)));
    ASSERT_TRUE(WaitUntil([&] { return LightShare(GrabScreen(middle)) > LightShare(plain) + 0.3; })) << "no question";
    GrabScreen(QRect(player, kPlayerSize).adjusted(-100, -60, 100, 60), QStringLiteral("program_exit_question"));
    ASSERT_TRUE(Xdotool(At(player + QPoint(208, 90)) << QStringLiteral("key") << QStringLiteral("Escape")));
    ASSERT_TRUE(WaitUntil([&] { return LightShare(GrabScreen(middle)) < LightShare(plain) + 0.1; }))
        << "the question stayed";
    EXPECT_TRUE(SecondsPass(player, 1)) << "No ended the song";
    ASSERT_TRUE(ClickAt(player + QPoint(395, 9)));
    ASSERT_TRUE(WaitUntil([&] { return LightShare(GrabScreen(middle)) > LightShare(plain) + 0.3; })) << "no question";
    ASSERT_TRUE(Xdotool(At(player + QPoint(208, 90)) << QStringLiteral("key") << QStringLiteral("Return")));
    EXPECT_TRUE(run.program.WaitForEnd()) << run.program.errors().toStdString();
}

}  // namespace
