// The reserved-song queue in the real program on the test X server: songs
// queued while one plays stand in the reserved list under the player
// window's place and on the karaoke screen; a real double-click on the
// list's title strip folds it, once the singer agreed to empty the queue.

#include "app/frame_environment.h"
#include "app/frame_lists.h"
#include "app/frame_parts.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "lists/list_test_support.h"
#include "lists/list_window_shots.h"
#include "lists/reserved_list_dlg.h"
#include "lists/skin_list_ctrl.h"
#include "platform/colorref.h"
#include "platform/profile.h"
#include "screen/karaoke_screen.h"
#include "screen/karaoke_screen_palette.h"
#include "screen/video_window.h"
#include "support/media_writer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QWindow>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace fs = std::filesystem;

namespace {

// The karaoke screen's own background, in place of the video behind it.
constexpr std::uint32_t kScreenBackground = 0x286428;  // COLORREF of RGB(40,100,40)

bool RunUntil(const std::function<bool()>& done, int boundMs = 20000)
{
    const QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Pixels of `image` inside `area` within `tolerance` of `colour`, per channel.
int CountNear(const QImage& image, const QRect& area, QRgb colour, int tolerance)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++count;
        }
    return count;
}

class QueueDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"config", "data", "temp", "songs"})
            fs::create_directories(home.path() / folder);
        chmod((home.path() / "temp").c_str(), 0700);
        const std::pair<const char*, int> settings[] = {
            {"Player_Left", 60},  {"Player_Top", 40},     {"PlayList_Left", 1300}, {"PlayList_Top", 0},
            {"Video_Left", 600},  {"Video_Top", 300},     {"Video_Width", 648},    {"Video_Height", 526},
            {"FullScreen", 0},    {"HasScore", 0},        {"ReservedListEnable", 1}, {"Background", 2},
            {"BackGroundVideoColor", static_cast<int>(kScreenBackground)},
        };
        Profile profile(SettingsPath());
        for (const auto& [key, value] : settings)
            profile.WriteInt(QStringLiteral("Setup"), QString::fromLatin1(key), value);
        for (const char* name : {"Đang Hát.mp3", "Ngày Xưa Hoàng Thị.mp3", "Hà Nội Mùa Thu.mp3", "Đôi Mắt.mp3"})
            ASSERT_TRUE(WriteMediaFile(ToneMp3Description(30.0), home.path() / "songs" / name));
    }
    void TearDown() override { frame.reset(); }

    QString SettingsPath() const { return QPath(home.path() / "config" / "Sonadri.ini"); }
    QString Song(const char* name) const { return QPath(home.path() / "songs" / name); }

    bool Start()
    {
        FrameEnvironment environment = SystemFrameEnvironment();
        environment.profilePath = SettingsPath();
        environment.controlKeyDown = [] { return false; };
        // No MIDI songs here: the MIDI output is left out.
        environment.midiOutput.soundFont = home.path() / "none.sf2";
        environment.midiOutput.outputs = std::vector<std::string>{};
        // The program's own media, made beside it by the build.
        environment.programFolder = fs::path(SONADRI_PROGRAM).parent_path();
        environment.dataFolder = home.path() / "data";
        environment.temporaryFolder = home.path() / "temp";
        environment.publishMpris = false;
        frame = std::make_unique<CMainFrame>(std::move(environment));
        InstallFrameParts(*frame, dialogs);
        if (!frame->Create())
            return false;
        return RunUntil([this] {
            QWidget* video = frame->videoWindow();
            QWidget* reserved = frame->reservedListWindow();
            return frame->created() && video && video->windowHandle() && video->windowHandle()->isExposed() &&
                   reserved && reserved->windowHandle() && reserved->windowHandle()->isExposed();
        });
    }

    ReservedListDlg& reservedList() { return *frame->lists()->reservedList(); }
    CKaraokeScreen& screen() { return *frame->playback()->screen(); }

    // What the X server shows of the karaoke screen over the video picture.
    QImage GrabScreen(const char* name)
    {
        QCoreApplication::processEvents();
        const QRect area = frame->playback()->videoWindow()->GetVideoRect();
        const QImage image = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QDir().mkpath(QStringLiteral("screenshots"));
        image.save(QStringLiteral("screenshots/%1.png").arg(QLatin1String(name)));
        return image;
    }
    // The queue line's fill in the screen's top-left corner, where it stands.
    static int QueueLinePixels(const QImage& image)
    {
        const QRect corner(0, 0, image.width() / 2, image.height() / 8);
        return CountNear(image, corner, ColorFromColorRef(screen_palette::kQueueFill).rgb(), 40);
    }

    TempDir home;
    ScriptedDialogs dialogs;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(QueueDesktop, ThreeQueuedSongsUnderThePlayerAndOnTheScreenThenFolded)
{
    ASSERT_TRUE(Start());
    SongReservations& queue = frame->lists()->reservations();
    queue.ReserveFile(Song("Đang Hát.mp3"), false);  // nothing plays: it plays at once
    // The songs reserved meanwhile wait behind it, started or still starting.
    ASSERT_TRUE(frame->playback()->context().now.busy());
    queue.ReserveNumberedSong(Song("Ngày Xưa Hoàng Thị.mp3"), 12, false);
    queue.ReserveNumberedSong(Song("Hà Nội Mùa Thu.mp3"), 245, false);
    queue.ReserveNumberedSong(Song("Đôi Mắt.mp3"), 1003, false);

    // The strip stands 180 pixels under the player window's place, open.
    EXPECT_EQ(reservedList().geometry(), QRect(60, 220, 416, 190));
    const QPoint origin = reservedList().queueList().viewport()->mapTo(&reservedList(), QPoint(0, 0));
    const auto rowOnShot = [&](int row) {
        QRect band = reservedList().queueList().visualRect(reservedList().queue().index(std::min(row, 2), 1));
        band.translate(origin + QPoint(0, band.height() * std::max(0, row - 2)));
        return band;
    };
    QImage open;
    // The list lays its new rows out from the event loop.
    EXPECT_TRUE(RunUntil([&] {
        reservedList().repaint();
        open = ShootWindow(reservedList(), QStringLiteral("queue_reserved_open"));
        return CountNear(open, rowOnShot(2), qRgb(255, 255, 255), 30) > 40;
    }));
    ASSERT_EQ(open.size(), QSize(416, 190));
    for (int row = 0; row < 4; ++row) {
        const int text = CountNear(open, rowOnShot(row), qRgb(255, 255, 255), 30);
        SCOPED_TRACE(row);
        if (row < 3)
            EXPECT_GT(text, 40);  // the queue text, in white
        else
            EXPECT_EQ(text, 0);  // no fourth song
    }

    // The karaoke screen's corner shows the count and the three numbers.
    EXPECT_EQ(screen().QueueCount(), 3);
    EXPECT_EQ(screen().QueuedNumbers(), QStringLiteral("  000012  000245  001003"));
    EXPECT_EQ(screen().NextSongTitle(), QStringLiteral(" Ngày Xưa Hoàng Thị"));
    QImage shown;
    EXPECT_TRUE(RunUntil([&] {
        shown = GrabScreen("queue_karaoke_screen");
        return QueueLinePixels(shown) > 150;
    }));
    const QRgb background = ColorFromColorRef(kScreenBackground).rgb();
    EXPECT_GT(CountNear(shown, QRect(0, shown.height() / 2, shown.width(), shown.height() / 2), background, 12),
              shown.width() * shown.height() / 4);

    // A real double-click in the title strip: the singer is asked first
    // (No keeps everything), then agrees, and the strip folds empty.
    ASSERT_TRUE(XDoTool({"mousemove", "268", "229", "click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(RunUntil([&] { return !dialogs.calls.empty(); }, 5000));
    EXPECT_EQ(reservedList().height(), 190);
    EXPECT_EQ(reservedList().queue().Count(), 3);
    dialogs.answers = {true};
    ASSERT_TRUE(XDoTool({"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(RunUntil([&] { return reservedList().height() == 18; }, 5000));
    EXPECT_EQ(reservedList().geometry(), QRect(60, 220, 416, 18));
    EXPECT_EQ(reservedList().queue().Count(), 0);
    EXPECT_EQ(frame->settings().ReservedListEnable, 0);
    EXPECT_EQ(Profile(SettingsPath()).GetInt(QStringLiteral("Setup"), QStringLiteral("ReservedListEnable"), -1), 0);
    reservedList().repaint();
    const QImage folded = ShootWindow(reservedList(), QStringLiteral("queue_reserved_folded"));
    EXPECT_EQ(folded.size(), QSize(416, 18));

    EXPECT_EQ(screen().QueueCount(), 0);
    EXPECT_TRUE(RunUntil([&] { return QueueLinePixels(GrabScreen("queue_karaoke_screen_emptied")) == 0; }));
    EXPECT_EQ(frame->play().currentSongPath, Song("Đang Hát.mp3"));  // the song plays on
}

}  // namespace
