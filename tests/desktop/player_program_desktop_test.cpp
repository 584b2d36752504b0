// The player window of the real program, as the singer uses it: the program
// built by scripts/run, started with a default play list of generated songs,
// worked with the X server's own pointer and keyboard (xdotool), and looked
// at on the screen.
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"

#include "support/media_test_support.h"
#include "support/midi_song_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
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
        WriteSongBytes(longSong, StruckNoteSong(69, 30));   // 440 Hz
        WriteSongBytes(shortSong, StruckNoteSong(76, 30));  // 659 Hz
        EXPECT_TRUE(WriteProgramPlayList(program.FolderPath("data"), {longSong, shortSong}));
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

// Waits until the title band has changed `changes` times (a 500 ms tick each).
bool TicksPass(QPoint player, int changes)
{
    QImage last = TitleBand(player);
    for (int i = 0; i < changes; ++i) {
        if (!WaitUntil([&] { return TitleBand(player) != last; }))
            return false;
        last = TitleBand(player);
    }
    return true;
}

// What was heard, a quarter second at a time: 0 for silence, else the
// pitch in semitones from A4 (440 Hz), rounded; runs shorter than half a
// second (the turns between them) left out, equal neighbours joined.
std::vector<std::pair<int, double>> PitchRuns(const std::vector<std::int16_t>& heard)
{
    constexpr std::size_t kWindow = MonitorRecorder::kRate / 4;
    constexpr int kSilent = 1000;
    std::vector<int> pitches;
    for (std::size_t from = 0; from + kWindow <= heard.size() / 2; from += kWindow) {
        const std::vector<float> window = ChannelOf(heard, 0, from, kWindow);
        if (Rms(window) < 0.003) {
            pitches.push_back(kSilent);
            continue;
        }
        const double hz = DominantFrequency(window, MonitorRecorder::kRate, 300, 1000, 1.0);
        pitches.push_back(static_cast<int>(std::lround(12 * std::log2(hz / 440.0))));
    }
    std::vector<std::pair<int, double>> runs;  // (pitch, seconds)
    for (std::size_t i = 0; i < pitches.size();) {
        std::size_t end = i;
        while (end < pitches.size() && pitches[end] == pitches[i])
            ++end;
        const double seconds = (end - i) * 0.25;
        if (seconds >= 0.5) {
            if (!runs.empty() && runs.back().first == pitches[i])
                runs.back().second += seconds;
            else
                runs.push_back({pitches[i], seconds});
        }
        i = end;
    }
    return runs;
}

TEST(PlayerProgramSound, PlayPauseResumeKeyNextAndVolumeAreHeardAndExitAsks)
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

    // The singer's session: pause, resume, a key up, the next song, the
    // volume down to nothing; each heard for a few seconds.
    ASSERT_TRUE(SecondsPass(player, 2)) << "the time does not run";
    ASSERT_TRUE(ClickAt(player + QPoint(150, 148)));
    const QImage pausedAt = TimeText(player);
    ASSERT_TRUE(TicksPass(player, 6));
    EXPECT_EQ(TimeText(player), pausedAt) << "the time ran on while paused";
    GrabScreen(QRect(player, kPlayerSize), QStringLiteral("program_player_paused"));
    ASSERT_TRUE(ClickAt(player + QPoint(150, 148)));
    ASSERT_TRUE(SecondsPass(player, 3)) << "resume did not go on";
    ASSERT_TRUE(ClickAt(player + QPoint(78, 101)));
    ASSERT_TRUE(SecondsPass(player, 3));
    ASSERT_TRUE(ClickAt(player + QPoint(199, 148)));
    ASSERT_TRUE(WaitUntil([&] { return Count(WhiteText(TitleBand(player)).copy(0, 0, 40, 30)) == 0; }))
        << "the next song's short title never showed";
    ASSERT_TRUE(SecondsPass(player, 3));
    GrabScreen(QRect(player, kPlayerSize), QStringLiteral("program_player_next_song"));
    {
        ButtonHeld thumb(player + QPoint(312, 150));
        ASSERT_TRUE(thumb.pressed());
        ASSERT_TRUE(Xdotool(At(player + QPoint(280, 150))));
        ASSERT_TRUE(thumb.ReleaseAt(player + QPoint(240, 150)));
    }
    ASSERT_TRUE(SecondsPass(player, 4)) << "the song stopped";
    GrabScreen(QRect(player, kPlayerSize), QStringLiteral("program_player_playing_silent"));

    // Heard: A4, a silence, A4 again, a semitone up, the next song's E5 (each
    // song starts at its own key), then nothing.
    std::vector<std::pair<int, double>> runs = PitchRuns(recorder.Stop());
    if (!runs.empty() && runs.front().first == 1000)
        runs.erase(runs.begin());
    std::vector<int> pitches;
    for (const auto& [pitch, seconds] : runs)
        pitches.push_back(pitch);
    std::string heard;
    for (const auto& [pitch, seconds] : runs)
        heard += std::to_string(pitch) + " for " + std::to_string(seconds) + " s; ";
    ASSERT_EQ(pitches, (std::vector<int>{0, 1000, 0, 1, 7, 1000})) << heard;
    EXPECT_GE(runs[1].second, 2.0) << heard;
    EXPECT_GE(runs[5].second, 2.0) << heard;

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
