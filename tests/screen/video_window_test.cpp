/*
 * Tests CVideoDlg with its three child widgets (video surface, flash slot and lyrics layer), the
 * LyricsLayer's keyed frames and repaint counting, and VideoSurface's handling of decoded
 * GStreamer frames. VideoWindowRig builds a window over a profile file in a temporary folder and
 * swaps the window's screen callbacks for recorders, so layout can be checked without a real
 * display; the player window is fixed at 416 x 181 at the origin. The tests drive LayoutVideo, the
 * full-screen and monitor-sized modes, event forwarding and keys, then the layer's ticks against
 * frames that reach the surface.
 */
#include "engines/gst_helpers.h"
#include "engines/video_renderer.h"
#include "screen/lyrics_layer.h"
#include "screen/video_surface.h"
#include "screen/video_window.h"

#include "support/temp_dir.h"

#include "platform/engine_event.h"
#include "platform/profile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The last values passed to each screen callback; split stays -1 until setSplitMode is called.
struct ScreenCalls {
    QSize logical;
    int split = -1;
    QRect output;
};

// Members are built in declaration order, so the folder exists before the profile takes a path
// inside it, and the window is built last from state, dock and profile. Being declared last, the
// window is also destroyed first, while the profile it writes to still exists.
struct VideoWindowRig {
    VideoWindowRig()
        : profile(QString::fromStdString((folder.path() / "Sonadri.ini").string())),
          window(std::make_unique<CVideoDlg>(state, dock, profile))
    {
        // The recorders capture this rig, so a rig must stay where it was built and must not be
        // copied or moved.
        window->screen.setLogicalSize = [this](int w, int h) { calls.logical = {w, h}; };
        window->screen.setSplitMode = [this](int on) { calls.split = on; };
        window->screen.setOutputRect = [this](int x, int y, int w, int h) {
            calls.output = {x, y, w, h};
        };
        // This matches the player rectangle used by the DockToPlayer layout cases, so the same
        // docking numbers apply here.
        window->playerWindowRect = [] { return QRect(0, 0, 416, 181); };
    }
    TempDir folder;
    PlayState state;
    DockOffset dock;
    Profile profile;
    ScreenCalls calls;
    std::unique_ptr<CVideoDlg> window;
};

QRect ChildRect(QWidget* child)
{
    return child->geometry();
}

TEST(VideoWindow, ThreeChildrenBottomToTopAndThePictureLaidOut)
{
    VideoWindowRig rig;
    CVideoDlg& window = *rig.window;
    const QObjectList& children = window.children();
    std::vector<QWidget*> widgets;
    for (QObject* child : children)
        if (auto* widget = qobject_cast<QWidget*>(child))
            widgets.push_back(widget);
    // Widget children in creation order run bottom to top: surface, flash slot, then lyrics, which
    // lets mouse events pass through.
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_EQ(widgets[0], window.Surface());
    EXPECT_EQ(widgets[1], window.FlashSlot());
    EXPECT_EQ(widgets[2], window.Lyrics());
    EXPECT_TRUE(window.Lyrics()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(window.PictureSink(), window.Surface());
    EXPECT_EQ(window.Surface()->EventTarget(), &window);

    // The arguments are left, top, right, bottom, giving a 408 x 346 window; the picture is 399 x
    // 300 at (0,27), as LayoutPicture gives for that size. In screen coordinates that is 600, 500
    // + 27 = 527.
    window.LayoutVideo(600, 500, 1008, 846);
    EXPECT_EQ(window.geometry(), QRect(600, 500, 408, 346));
    EXPECT_EQ(ChildRect(window.Surface()), QRect(0, 27, 399, 300));
    EXPECT_EQ(ChildRect(window.Lyrics()), QRect(0, 27, 399, 300));
    EXPECT_EQ(ChildRect(window.FlashSlot()), QRect(0, 27, 399, 300));
    EXPECT_EQ(window.GetVideoRect(), QRect(600, 527, 399, 300));
    EXPECT_EQ(rig.calls.output, QRect(600, 527, 399, 300));
    // At (600,500) the window is far from the player's edges, so it is not docked.
    EXPECT_EQ(rig.dock.docked, 0);

    // Too small a window is raised to the smallest.
    window.LayoutVideo(600, 500, 620, 510);
    EXPECT_EQ(window.size(), QSize(102, 90));
}

TEST(VideoWindow, TheDefaultPlaceDocksBelowThePlayerWindow)
{
    VideoWindowRig rig;
    // The player's last row is 180. A top at 182 is close enough to snap to y 180, overlapping
    // that row, and the offset (0,180) is stored in the dock.
    rig.window->LayoutVideo(0, 182, 408, 528);
    EXPECT_EQ(rig.window->pos(), QPoint(0, 180));
    EXPECT_EQ(rig.dock.docked, 1);
    EXPECT_EQ(rig.dock.dx, 0);
    EXPECT_EQ(rig.dock.dy, 180);
}

TEST(VideoWindow, FullScreenCoversTheMonitorAndDrawsSplit)
{
    VideoWindowRig rig;
    CVideoDlg& window = *rig.window;
    window.LayoutVideo(600, 500, 1008, 846);
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    // Windowed, the corners are cut away.
    EXPECT_FALSE(window.mask().isEmpty());
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));

    // In full screen everything covers the monitor: the geometry, both children, the logical size,
    // the output rectangle and the video rectangle. Split drawing is turned on and the mask is
    // removed.
    window.SetFullScreenMode(1);
    EXPECT_EQ(window.IsFullScreen(), 1);
    EXPECT_EQ(window.geometry(), monitor);
    EXPECT_EQ(ChildRect(window.Surface()), QRect(QPoint(0, 0), monitor.size()));
    EXPECT_EQ(ChildRect(window.Lyrics()), QRect(QPoint(0, 0), monitor.size()));
    EXPECT_EQ(rig.calls.logical, monitor.size());
    EXPECT_EQ(rig.calls.split, 1);
    EXPECT_EQ(rig.calls.output, monitor);
    EXPECT_EQ(window.GetVideoRect(), monitor);
    EXPECT_TRUE(window.mask().isEmpty());

    // Leaving full screen restores the old geometry and the corner mask. The surface then fills
    // the whole inner area, 400 x 300 at (4,27), instead of the aspect-fitted 399 x 300. The
    // output rectangle is in screen coordinates: 600 + 4 and 500 + 27.
    window.SetFullScreenMode(0);
    EXPECT_EQ(window.geometry(), QRect(600, 500, 408, 346));
    // The whole inner area until the next size change.
    EXPECT_EQ(ChildRect(window.Surface()), QRect(4, 27, 400, 300));
    EXPECT_EQ(rig.calls.split, 0);
    EXPECT_EQ(rig.calls.logical, QGuiApplication::primaryScreen()->size());
    EXPECT_EQ(rig.calls.output, QRect(604, 527, 400, 300));
    EXPECT_FALSE(window.mask().isEmpty());
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(200, 170)));
}

TEST(VideoWindow, ThePlaceIsSavedOnlyWhenWindowed)
{
    struct Case {
        const char* what;
        int fullScreen;
        int monitorSized;
        bool saved;
    };
    const Case cases[] = {
        {"windowed", 0, 0, true},
        {"full screen", 1, 0, false},
        {"monitor-sized", 0, 1, false},
    };
    for (const Case& c : cases) {
        VideoWindowRig rig;
        // With no player rectangle, nothing docks, so the place saved is exactly the one laid out.
        rig.window->playerWindowRect = nullptr;
        rig.window->LayoutVideo(700, 300, 1200, 700);
        rig.window->SetMonitorSized(c.monitorSized);
        if (c.fullScreen)
            rig.window->SetFullScreenMode(1);
        const QString path = rig.profile.path();
        // The place is written by the time the window is destroyed; rereading the file shows
        // whether it was. 700, 300 to 1200, 700 is saved as left and top plus a width of 500 and a
        // height of 400.
        rig.window.reset();
        Profile reread(path);
        EXPECT_EQ(reread.Contains("Setup", "Video_Left"), c.saved) << c.what;
        if (c.saved) {
            EXPECT_EQ(reread.GetInt("Setup", "Video_Left", -1), 700);
            EXPECT_EQ(reread.GetInt("Setup", "Video_Top", -1), 300);
            EXPECT_EQ(reread.GetInt("Setup", "Video_Width", -1), 500);
            EXPECT_EQ(reread.GetInt("Setup", "Video_Height", -1), 400);
        }
    }
}

TEST(VideoWindow, TheVideoPlayersEventsGoOnUnread)
{
    VideoWindowRig rig;
    std::vector<std::pair<long, std::uint64_t>> passed;
    rig.window->engineEvent = [&](const EngineEvent& event) {
        passed.emplace_back(event.code(), event.generation());
    };
    // The video player posts to the window its picture belongs to; ends,
    // aborts and codes nobody acts on alike, for the program to read.
    for (const long code : {1L, 2L, 3L, 14L})
        PostEngineEvent(rig.window.get(), WM_VIDEO_GRAPH_EVENT, 7, code);
    QCoreApplication::processEvents();
    const std::vector<std::pair<long, std::uint64_t>> expected = {{1, 7}, {2, 7}, {3, 7}, {14, 7}};
    EXPECT_EQ(passed, expected);
}

TEST(VideoWindow, AltF4DoesNotCloseIt)
{
    VideoWindowRig rig;
    rig.window->show();
    // The key press is accepted, so it goes no further, and the window stays shown.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier, QString());
    QCoreApplication::sendEvent(rig.window.get(), &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_TRUE(rig.window->isVisible());
}

TEST(LyricsLayer, TheKeyColourIsLeftOutWhateverTheAlpha)
{
    // Past a group of four pixels too.
    std::uint32_t row[7] = {0xFF100010u, 0x00100010u, 0xFFEEEEEEu, 0xFF100011u,
                            0xFF100010u, 0xFF010203u, 0xFF100010u};
    // The result is true while something other than the key colour is left, and false when the
    // whole row was keyed out.
    EXPECT_TRUE(KeyOutVideoColour(row, 7));
    const std::uint32_t expected[7] = {0u, 0u, 0xFFEEEEEEu, 0xFF100011u, 0u, 0xFF010203u, 0u};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(row[x], expected[x]) << x;
    std::uint32_t keyOnly[5] = {0xFF100010u, 0xFF100010u, 0xFF100010u, 0xFF100010u, 0xFF100010u};
    EXPECT_FALSE(KeyOutVideoColour(keyOnly, 5));
}

TEST(LyricsLayer, OnlyTheRowsAStripDrawsAreKeyedAgainAndAReplacedFrameWhole)
{
    QWidget parent;
    LyricsLayer layer(&parent);
    layer.resize(10, 8);
    bool split = false;
    layer.splitMode = [&] { return split; };
    // A whole frame: key colour with a light pixel in rows 1 and 6.
    layer.draw = [](KeyedFrame& frame, int) {
        frame.FillKey(frame.image().rect());
        frame.BeginContent(QRect(0, 1, 6, 6));
        frame.image().setPixel(0, 1, qRgb(238, 238, 238));
        frame.image().setPixel(5, 6, qRgb(238, 238, 238));
    };
    // A full frame shows its light pixels, and everywhere else becomes fully transparent.
    layer.DrawPositionTick();
    EXPECT_EQ(layer.Frame().pixel(0, 1), qRgb(238, 238, 238));
    EXPECT_EQ(qAlpha(layer.Frame().pixel(3, 3)), 0);

    // A strip over rows 5 to 7 only, as the split screen's lyric band.
    split = true;
    // In split mode draw is called with part 1 and refills only rows 5 to 7; rows above keep what
    // the previous frame left.
    layer.draw = [](KeyedFrame& frame, int part) {
        EXPECT_EQ(part, 1);
        frame.FillKey(QRect(0, 5, frame.size().width(), 3));
        frame.BeginContent(QRect(2, 7, 1, 1));
        QPainter(&frame.image()).fillRect(2, 7, 1, 1, QColor(200, 0, 0));
    };
    layer.DrawPositionTick();
    // Row 1 kept its first pixel; the band lost row 6's pixel and gained row 7's.
    EXPECT_EQ(layer.Frame().pixel(0, 1), qRgb(238, 238, 238));
    EXPECT_EQ(qAlpha(layer.Frame().pixel(5, 6)), 0);
    EXPECT_EQ(layer.Frame().pixel(2, 7), qRgb(200, 0, 0));
    EXPECT_EQ(qAlpha(layer.Frame().pixel(4, 5)), 0);
    // Keyed-out pixels become 0, transparent black, not the key colour with its alpha cleared.
    EXPECT_EQ(layer.Frame().pixel(0, 0), 0u);

    // A frame the screen made anew, of its own size: all of it starts in the key colour.
    split = false;
    layer.draw = [](KeyedFrame& frame, int) {
        // Resize reports true for a new size; the frame made at that size is all key colour, so
        // the old light pixel at (0,1) is gone as well.
        EXPECT_TRUE(frame.Resize(QSize(12, 8)));
        frame.BeginContent(QRect(8, 3, 3, 3));
        frame.image().setPixel(9, 4, qRgb(0, 0, 238));
    };
    layer.DrawPositionTick();
    EXPECT_EQ(layer.Frame().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(layer.Frame().pixel(9, 4), qRgb(0, 0, 238));
    EXPECT_EQ(qAlpha(layer.Frame().pixel(8, 4)), 0);
    EXPECT_EQ(qAlpha(layer.Frame().pixel(0, 1)), 0);
}

TEST(LyricsLayer, OneClockTheTickRepaintsOnlyWhileNoVideoFramesArrive)
{
    VideoWindowRig rig;
    CVideoDlg& window = *rig.window;
    window.LayoutVideo(0, 400, 408, 746);
    LyricsLayer& layer = *window.Lyrics();
    std::vector<int> parts;
    bool split = false;
    layer.splitMode = [&] { return split; };
    layer.draw = [&](KeyedFrame& frame, int part) {
        parts.push_back(part);
        frame.FillKey(frame.image().rect());
    };
    // With no video frames arriving, the tick repaints the layer itself.
    layer.DrawPositionTick();
    EXPECT_EQ(layer.TickRepaints(), 1);
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::red);
    // Once the surface has a frame, frames count as flowing and the position tick draws but does
    // not repaint.
    window.Surface()->ShowFrame(frame, QRect(0, 0, 399, 300));
    layer.DrawPositionTick();
    EXPECT_EQ(layer.TickRepaints(), 1);
    split = true;
    layer.DrawScreenTick();
    layer.DrawPositionTick();
    // Outside split mode every draw gets part -1; in split mode the screen tick draws part 0 and
    // the position tick part 1.
    EXPECT_EQ(parts, (std::vector<int>{-1, -1, 0, 1}));
    // Without split mode the 64 ms tick draws nothing.
    split = false;
    layer.DrawScreenTick();
    EXPECT_EQ(parts.size(), 4u);
}

TEST(LyricsLayer, AFiredEntryShowsAtOnceOverFlowingFramesInTheRowsThatShowSomething)
{
    VideoWindowRig rig;
    CVideoDlg& window = *rig.window;
    window.LayoutVideo(0, 400, 408, 746);
    LyricsLayer& layer = *window.Lyrics();
    // A line of light pixels across columns 20 to 59 of rows 200 to 209.
    bool line = true;
    layer.draw = [&](KeyedFrame& frame, int) {
        frame.FillKey(frame.image().rect());
        if (line) {
            const QRect bar(20, 200, 40, 10);
            frame.BeginContent(bar);
            QPainter(&frame.image()).fillRect(bar, QColor(238, 238, 238));
        }
    };
    // No frames: the tick repainted the changed rows already.
    layer.DrawPositionTick();
    // Without frames the tick has already repainted the changed rows, so ShowNow adds no entry
    // repaint.
    layer.ShowNow();
    EXPECT_EQ(layer.EntryRepaints(), 0);

    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::red);
    window.Surface()->ShowFrame(frame, QRect(0, 0, 399, 300));
    layer.DrawPositionTick();
    layer.ShowNow();
    // While frames flow, ShowNow repaints at once; the area matches the content's rows exactly,
    // 200 to 209, and covers at least its columns 20 to 59.
    ASSERT_EQ(layer.EntryRepaints(), 1);
    // The rows with something in them, across the columns they may show.
    const QRect area = layer.LastEntryRepaint();
    EXPECT_TRUE(area.contains(QRect(20, 200, 40, 10))) << area.x() << "," << area.y() << " " << area.width()
                                                       << "x" << area.height();
    EXPECT_EQ(area.top(), 200);
    EXPECT_EQ(area.bottom(), 209);

    // Nothing to show: nothing repainted.
    line = false;
    layer.DrawPositionTick();
    layer.ShowNow();
    EXPECT_EQ(layer.EntryRepaints(), 1);
}

TEST(LyricsLayer, ATickRepaintsOnlyTheRowsThatShowSomethingNew)
{
    QWidget parent;
    LyricsLayer layer(&parent);
    layer.resize(10, 20);
    bool split = false;
    layer.splitMode = [&] { return split; };
    // What the screen draws: the key colour with a light bar over `rows`
    // (none when empty); in split mode only the band from row 12 down.
    std::pair<int, int> rows{2, 4};
    layer.draw = [&](KeyedFrame& frame, int part) {
        // Part 1 (the split band) refills from row 12 down; any other part refills the whole
        // frame.
        const int top = part == 1 ? 12 : 0;
        frame.FillKey(QRect(0, top, frame.size().width(), frame.size().height() - top));
        // A first row past the last, such as {1, 0}, means no bar.
        if (rows.first <= rows.second) {
            const QRect bar(0, rows.first, 3, rows.second - rows.first + 1);
            frame.BeginContent(bar);
            QPainter(&frame.image()).fillRect(bar, QColor(238, 238, 238));
        }
    };
    // The repaint spans the full width and joins the rows that changed. For example, a bar moving
    // from rows 2 to 4 to rows 3 to 6 repaints rows 2 to 6, giving QRect(0, 2, 10, 5); its removal
    // repaints rows 3 to 6.
    const struct {
        const char* what;
        std::pair<int, int> rows;
        bool split;
        QRect repaint;  // empty: no repaint
    } ticks[] = {
        {"the first frame, all of it", {2, 4}, false, QRect(0, 0, 10, 20)},
        {"the same picture again", {2, 4}, false, QRect()},
        {"the bar moved down", {3, 6}, false, QRect(0, 2, 10, 5)},
        {"the bar gone", {1, 0}, false, QRect(0, 3, 10, 4)},
        {"an empty screen again", {1, 0}, false, QRect()},
        {"a split band with a bar", {14, 15}, true, QRect(0, 14, 10, 2)},
        {"the band unchanged", {14, 15}, true, QRect()},
    };
    for (const auto& tick : ticks) {
        rows = tick.rows;
        split = tick.split;
        const int before = layer.TickRepaints();
        layer.DrawPositionTick();
        EXPECT_EQ(layer.TickRepaints() - before, tick.repaint.isEmpty() ? 0 : 1) << tick.what;
        if (!tick.repaint.isEmpty()) {
            EXPECT_EQ(layer.LastTickRepaint(), tick.repaint) << tick.what;
        }
    }
    // A new size: all of it again.
    layer.resize(10, 30);
    layer.DrawPositionTick();
    EXPECT_EQ(layer.LastTickRepaint(), QRect(0, 0, 10, 30));
}

// A decoded frame as the video player hands it: an image over the mapped
// buffer of a sample, in one colour. `released` turns true when the buffer
// goes back (the decoder may fill it again only then).
QImage DecodedFrame(int width, int height, QRgb colour, bool* released)
{
    EXPECT_TRUE(EnsureGstInitialized());
    // Four bytes per pixel, filled as 32-bit QRgb words.
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, static_cast<gsize>(width) * height * 4, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    std::fill_n(reinterpret_cast<QRgb*>(map.data), width * height, colour);
    gst_buffer_unmap(buffer, &map);
    *released = false;
    // The weak reference calls back when the buffer is freed, which sets *released.
    gst_mini_object_weak_ref(GST_MINI_OBJECT(buffer),
                             [](gpointer flag, GstMiniObject*) { *static_cast<bool*>(flag) = true; },
                             released);
    // BGRx on little-endian and xRGB on big-endian both match the in-memory byte order of a
    // 0xAARRGGBB word, so the fill colour is read back unchanged.
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING,
                                        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRx" : "xRGB", "width",
                                        G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_caps_unref(caps);
    // The sample holds its own references to the buffer and caps, so dropping the local ones
    // leaves the sample as owner; after the sample is released too, only the returned image can
    // keep the buffer alive.
    gst_buffer_unref(buffer);
    QImage image = ImageFromVideoSample(sample, nullptr);
    gst_sample_unref(sample);
    return image;
}

// The surface holds the frame it was handed instead of copying it: the
// decoder's buffer stays held (so it is not filled again) until the next
// frame or Clear, and the picture shown is that frame.
TEST(VideoSurface, HoldsTheDecodersFrameUntilTheNextOne)
{
    VideoWindowRig rig;
    VideoSurface& surface = *rig.window->Surface();
    surface.resize(40, 30);
    bool firstReleased = false;
    // The 20 x 10 green frame is scaled into the 40 x 20 target at row 5, so (20,15) is green and
    // (20,1), above the target, shows the key colour.
    surface.ShowFrame(DecodedFrame(20, 10, qRgb(0, 255, 0), &firstReleased), QRect(0, 5, 40, 20));
    EXPECT_FALSE(firstReleased);
    const QImage shown = surface.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(20, 15)), QColor(Qt::green));
    // The letterbox is the key colour.
    EXPECT_EQ(QColor(shown.pixel(20, 1)), QColor(16, 0, 16));
    EXPECT_TRUE(surface.FramesFlowing());

    // The next frame, smaller, replaces it and lets the first buffer go.
    bool secondReleased = false;
    // The 8 x 4 frame is scaled into the same target, so its last pixel (39,24) is yellow.
    surface.ShowFrame(DecodedFrame(8, 4, qRgb(255, 255, 0), &secondReleased), QRect(0, 5, 40, 20));
    EXPECT_TRUE(firstReleased);
    EXPECT_FALSE(secondReleased);
    EXPECT_EQ(QColor(surface.grab().toImage().pixel(39, 24)), QColor(Qt::yellow));
    // Clear drops the held frame, which frees the second buffer, and the surface paints the key
    // colour again.
    surface.Clear();
    EXPECT_TRUE(secondReleased);
    EXPECT_EQ(QColor(surface.grab().toImage().pixel(20, 15)), QColor(16, 0, 16));
}

TEST(VideoSurface, OnScreenThePictureIsPlacedAndScaledAsTheFrameAsks)
{
    // What the window really shows: the surface paints into the window's own
    // backing store.
    VideoSurface surface(nullptr, nullptr);
    surface.setGeometry(0, 0, 400, 300);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    QImage frame(32, 24, QImage::Format_RGB32);
    // Every pixel differs, so any shift or different scaling would change the grabbed image.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb(x * 8, y * 10, (x * y) & 0xFF));
    const QRect target(20, 0, 360, 300);
    surface.ShowFrame(frame, target);
    surface.repaint();
    const QImage shown =
        QGuiApplication::primaryScreen()->grabWindow(surface.winId()).toImage().convertToFormat(
            QImage::Format_RGB32);
    QImage expected(400, 300, QImage::Format_RGB32);
    expected.fill(QColor(16, 0, 16));
    // The expected image is the key colour with the frame drawn by QPainter into the target; exact
    // equality means the on-screen surface places and scales the frame the same way.
    QPainter(&expected).drawImage(target, frame);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected);
}

}  // namespace
