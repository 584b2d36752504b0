// The video window as the user meets it on the test X server, with real
// pointer and key input (xdotool): full screen by double-click, its own
// dragging and resizing without a window manager, docking to the player
// window, raising the other windows, and Alt+F4 doing nothing.

#include "play_songs.h"
#include "playing_program.h"

#include "control/song_path.h"
#include "screen/lyrics_layer.h"
#include "screen/video_layout.h"
#include "screen/video_surface.h"
#include "support/media_writer.h"
#include "support/tone_bursts.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs xdotool with `arguments`; true when it ran.
bool Xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool DoubleClickAt(QPoint at)
{
    return Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                    "--repeat", "2", "--delay", "80", "1"});
}

bool DragFromTo(QPoint from, QPoint to)
{
    return Xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                    "1", "mousemove", QString::number((from.x() + to.x()) / 2),
                    QString::number((from.y() + to.y()) / 2), "mousemove", QString::number(to.x()),
                    QString::number(to.y()), "mouseup", "1"});
}

// A plain window standing in for the player window, in a colour of its own.
class PlainWindow : public QWidget {
public:
    explicit PlainWindow(QColor colour) : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
        setAutoFillBackground(true);
        resize(416, 181);
    }
};

constexpr QRgb kPlayerColour = 0xFF3050C0;

void WithPlayerWindow(FrameHooks& hooks)
{
    hooks.createPlayerWindow = [](const WindowPositions&) -> std::unique_ptr<QWidget> {
        return std::make_unique<PlainWindow>(QColor(kPlayerColour));
    };
}

TEST(VideoWindowDesktop, ADoubleClickGoesFullScreenWithTheSplitScreenAndBack)
{
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    program.WriteSetting("CodePage", 17);
    ASSERT_TRUE(program.Start());
    const fs::path wav = program.songs() / "quiet.wav";
    std::ofstream(wav, std::ios::binary) << ToneBurstWav({{3000, 200, 880}}, 12000);
    const fs::path song = program.songs() / "song.mp3";
    ASSERT_TRUE(WriteMediaFile(WavToMp3Description(wav.string()), song));
    std::ofstream(program.songs() / "song.lrc") << kLrcLyrics;

    CVideoDlg& video = program.video();
    const QRect windowed = video.geometry();
    program.frame().PlayFile(FromFsPath(song));
    ASSERT_TRUE(program.PlayTo(3500));

    ASSERT_TRUE(DoubleClickAt(video.GetVideoRect().center()));
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(program.RunUntil([&] { return video.IsFullScreen() == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(video.geometry(), monitor);
    EXPECT_EQ(program.screen().SplitMode(), 1);
    EXPECT_EQ(program.screen().OutputSize(), monitor.size());
    EXPECT_TRUE(video.mask().isEmpty());
    EXPECT_EQ(video.Lyrics()->geometry(), QRect(QPoint(0, 0), monitor.size()));

    ASSERT_TRUE(program.PlayTo(4300));
    const QImage full = program.GrabPicture("full_screen_split");
    ASSERT_EQ(full.size(), monitor.size());
    // The lyric band at the bottom shows the line, the sung part in blue;
    // above it the background video shows through.
    const PixelExtent light = ExtentOf(full, IsLight);
    EXPECT_GT(light.top, monitor.height() - 282);
    EXPECT_GT(ExtentOf(full, IsSungBlue).count, 500);
    EXPECT_TRUE(IsNear(full.pixel(monitor.width() / 2, monitor.height() / 3), kBackgroundColour, 12));

    ASSERT_TRUE(DoubleClickAt(monitor.center()));
    ASSERT_TRUE(program.RunUntil([&] { return video.IsFullScreen() == 0; }, std::chrono::seconds(5)));
    EXPECT_EQ(video.geometry(), windowed);
    EXPECT_EQ(program.screen().SplitMode(), 0);
    EXPECT_FALSE(video.mask().isEmpty());
    // The next tick draws the screen at the picture's size.
    ASSERT_TRUE(program.RunUntil([&] { return video.Lyrics()->Frame().size() == video.Lyrics()->size(); }));
    program.RunUntil([] { return false; }, std::chrono::milliseconds(100));
    const QImage back = program.GrabPicture("full_screen_left");
    EXPECT_EQ(back.size(), video.GetVideoRect().size());
    EXPECT_GT(ExtentOf(back, IsSungBlue).count, 50);
}

TEST(VideoWindowDesktop, DraggedByItsTitleItDocksToThePlayerAndItsGripResizesIt)
{
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.Start(WithPlayerWindow));
    CVideoDlg& video = program.video();
    QWidget* player = program.frame().playerWindow();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(program.RunUntil([&] { return player->isVisible(); }));
    const QRect start = video.geometry();
    EXPECT_EQ(program.frame().settings().videoDock.docked, 0);

    // Grab the title strip 100 px in and let go 5 px right of the player.
    const QPoint grip = start.topLeft() + QPoint(100, 10);
    const QPoint target(player->geometry().right() + 1 + 5 + 100, 60);
    ASSERT_TRUE(DragFromTo(grip, target));
    ASSERT_TRUE(program.RunUntil([&] { return video.pos() != start.topLeft(); }, std::chrono::seconds(5)));
    program.RunUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(video.pos(), QPoint(player->geometry().right(), 50));
    const DockOffset& dock = program.frame().settings().videoDock;
    EXPECT_EQ(dock.docked, 1);
    EXPECT_EQ(dock.dx, player->geometry().right());
    EXPECT_EQ(dock.dy, 50);
    // The picture moved with it.
    EXPECT_EQ(video.GetVideoRect().topLeft(), video.pos() + video.Surface()->pos());

    // The grip in the bottom-right corner resizes, and the picture follows.
    const QRect moved = video.geometry();
    ASSERT_TRUE(DragFromTo(moved.bottomRight() - QPoint(6, 6), moved.bottomRight() + QPoint(154, 94)));
    ASSERT_TRUE(program.RunUntil([&] { return video.width() > moved.width(); }, std::chrono::seconds(5)));
    program.RunUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(video.size(), moved.size() + QSize(160, 100));
    const PictureLayout layout = LayoutPicture(video.width(), video.height());
    EXPECT_EQ(video.Surface()->geometry(), QRect(layout.x0, layout.y0, layout.width, layout.height));
    const QImage shot = program.GrabPicture("dragged_and_resized");
    // The background fills the larger picture (the idle prompt in its middle).
    EXPECT_TRUE(IsNear(shot.pixel(shot.width() / 4, shot.height() / 4), kBackgroundColour, 12));
    EXPECT_TRUE(IsNear(shot.pixel(shot.width() - 3, shot.height() - 3), kBackgroundColour, 12));

    // The whole window: the title strip and the grip from the skin, the
    // corners cut round.
    const QRect whole = video.geometry();
    const QImage window = QGuiApplication::primaryScreen()
                              ->grabWindow(0, whole.x(), whole.y(), whole.width(), whole.height())
                              .toImage();
    window.save(QCoreApplication::applicationDirPath() + "/screenshots/video_window_whole.png");
    if (!video.titleStrip.isNull()) {
        EXPECT_NE(window.pixel(whole.width() / 4, 11) & 0xFFFFFF, 0x100010u);
    }
    EXPECT_FALSE(video.mask().contains(QPoint(0, 0)));
    const QRect kept = video.geometry();
    program.Stop();
    Profile settings(program.settingsPath());
    EXPECT_EQ(settings.GetInt("Setup", "Video_Left", -1), kept.x());
    EXPECT_EQ(settings.GetInt("Setup", "Video_Top", -1), kept.y());
    EXPECT_EQ(settings.GetInt("Setup", "Video_Width", -1), kept.width());
    EXPECT_EQ(settings.GetInt("Setup", "Video_Height", -1), kept.height());
}

TEST(VideoWindowDesktop, ARightClickRaisesThePlayerWindowAndAltF4DoesNotClose)
{
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.Start(WithPlayerWindow));
    CVideoDlg& video = program.video();
    QWidget* player = program.frame().playerWindow();
    ASSERT_TRUE(program.RunUntil([&] { return player->isVisible(); }));
    // The player window under the video window's picture.
    player->move(video.GetVideoRect().topLeft() + QPoint(20, 20));
    video.raise();
    const QPoint overlap = player->geometry().center();
    program.RunUntil([] { return false; }, std::chrono::milliseconds(300));
    auto onScreen = [&] {
        QCoreApplication::processEvents();
        return QGuiApplication::primaryScreen()->grabWindow(0, overlap.x(), overlap.y(), 1, 1).toImage().pixel(0, 0);
    };
    EXPECT_FALSE(IsNear(onScreen(), kPlayerColour, 10));

    ASSERT_TRUE(Xdotool({"mousemove", QString::number(overlap.x()), QString::number(overlap.y()),
                         "click", "3"}));
    EXPECT_TRUE(program.RunUntil([&] { return IsNear(onScreen(), kPlayerColour, 10); },
                                 std::chrono::seconds(5)));

    const QPoint inside = video.GetVideoRect().bottomRight() - QPoint(30, 30);
    ASSERT_TRUE(Xdotool({"mousemove", QString::number(inside.x()), QString::number(inside.y()), "key",
                         "alt+F4"}));
    program.RunUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(video.isVisible());
    EXPECT_FALSE(program.frame().isHidden() && !program.frame().created());
}

}  // namespace
