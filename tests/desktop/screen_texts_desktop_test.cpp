// Every text of the karaoke screen at every picture size and lyric font size,
// drawn in this process as the program starts (its start-up settings: the
// xcb platform and the environment Qt reads) and found on the frame by its
// colour, at the width its font gives it at the frame's scale.
#include "pointer_and_screen.h"

#include "screen/karaoke_screen_test_support.h"
#include "screen/text_image_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct Scene {
    const char* name;
    // Puts the screen into the scene; returns the text to look for.
    std::function<QString(CKaraokeScreen&)> setUp;
    // Its font on the screen.
    std::function<const QFont&(const CKaraokeScreen&)> font;
    std::uint32_t fill;     // COLORREF
    std::uint32_t outline;  // COLORREF; 0 without an outline to look for
};

const QFont& Lyric(const CKaraokeScreen& s) { return s.LyricFont(); }
const QFont& Big(const CKaraokeScreen& s) { return s.BigFont(); }
const QFont& Small(const CKaraokeScreen& s) { return s.SmallFont(); }

const Scene kScenes[] = {
    {"idle title", [](CKaraokeScreen&) { return QStringLiteral("Xin Chọn Bài Hát"); }, Lyric, 0xEE0000, 0xEEEEEE},
    {"typed number",
     [](CKaraokeScreen& s) {
         for (QChar digit : QStringLiteral("123456"))
             s.PushDigit(digit);
         return QStringLiteral("123456");
     },
     Big, 0xFFFFFF, 0x141414},
    {"lyric lines",
     [](CKaraokeScreen& s) {
         s.SetDisplayMode(kLyricsTimed);
         s.SetState(kScreenPlaying);
         StartLine(s, QStringLiteral("Ngày xưa em đến"), QStringLiteral("Ngày"));
         s.SetNextLine(QStringLiteral("Thật nhẹ nhàng"));
         return QStringLiteral("Ngày xưa em đến");
     },
     Lyric, 0xEEEEEE, 0},
    {"queue line",
     [](CKaraokeScreen& s) {
         s.SetState(kScreenPlaying);
         s.SetQueueCount(2);
         s.SetQueuedNumbers(QStringLiteral("  000012  004567"));
         return QStringLiteral("2 -   000012  004567");
     },
     Small, 0xAC0008, 0xDCDCDC},
    {"status text", [](CKaraokeScreen& s) { return s.ShowStatusText(QStringLiteral("Left Audio Channel")); },
     Small, 0x00FF00, 0},
    {"score digits",
     [](CKaraokeScreen& s) {
         s.SetScoreDigits(QStringLiteral("92"));
         s.SetScoreComment(QStringLiteral("Bạn hát rất hay"));
         s.SetScoreScreen(1);
         return QStringLiteral("92");
     },
     Big, 0x148AFF, 0xEEEEEE},
};

// Draws a few frames of `scene` on a `size` picture, full screen (the split
// screen on a monitor of that size) or in a window (the desktop's 1920x1080
// canvas scaled to the picture).
QImage Frame(const Scene& scene, QSize size, int fontSize, bool fullScreen, QString& text, QFont& font)
{
    TestScreenSettings settings;
    settings.fontSize = fontSize;
    const QSize logical = fullScreen ? size : QSize(1920, 1080);
    auto screen = MakeScreen(settings, logical.width(), logical.height());
    screen->SetSplitMode(fullScreen ? 1 : 0);
    screen->SetOutputRect(0, 0, size.width(), size.height());
    // The program draws from its start, before anything is shown.
    QImage layer;
    screen->Draw(layer);
    text = scene.setUp(*screen);
    font = scene.font(*screen);
    for (int tick = 0; tick < 3; ++tick) {
        if (fullScreen) {
            screen->DrawSplit(layer, 0);
            screen->DrawSplit(layer, 1);
        } else {
            screen->Draw(layer);
        }
    }
    return layer;
}

TEST(ScreenTextsDesktop, EveryTextShowsAtEveryPictureSizeAndFontSize)
{
    // From the default window's picture to a 4K monitor.
    const QSize sizes[] = {{399, 300}, {640, 480}, {1153, 881}, {1483, 1013}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    for (const QSize size : sizes) {
        for (const int fontSize : {30, 70, 90}) {
            for (const bool fullScreen : {true, false}) {
                // No monitor is as small as the default window's picture.
                if (fullScreen && size.width() < 640)
                    continue;
                for (const Scene& scene : kScenes) {
                    const std::string where = std::to_string(size.width()) + "x" +
                                              std::to_string(size.height()) + " font " +
                                              std::to_string(fontSize) + (fullScreen ? " full screen " : " window ") +
                                              scene.name;
                    SCOPED_TRACE(where);
                    QString text;
                    QFont font;
                    const QImage frame = Frame(scene, size, fontSize, fullScreen, text, font);
                    if ((size == QSize(1920, 1080) || size == QSize(399, 300)) && fontSize == 70)
                        SaveFrame(frame, QString::fromStdString(where).replace(' ', '_'));
                    const double scaleX = fullScreen ? 1.0 : size.width() / 1920.0;
                    const double scaleY = fullScreen ? 1.0 : size.height() / 1080.0;
                    const PixelExtent found = ExtentOf(frame, Near(scene.fill, 12));
                    // As wide as the text is at this scale (the sung part of
                    // a lyric line is in another colour, the rest in the fill).
                    // A text wider than the picture is cut at its edges.
                    const double width = std::min(TextExtent(font, text) * scaleX, frame.width() - 0.0);
                    const double shown = found.count ? found.right - found.left + 1 : 0;
                    if (scene.fill == 0xEEEEEE)
                        EXPECT_GT(shown, width * 0.5);
                    else
                        EXPECT_NEAR(shown, width, width * 0.12 + 4);
                    // And filled: its strokes cover a part of its cells (at
                    // 9 px, most of a stroke's pixels are its soft edges).
                    const double cell = CellHeight(font) * scaleY;
                    EXPECT_GT(found.count, width * cell * (cell < 20 ? 0.03 : 0.08));
                    // Its outline shows around it, however small the picture.
                    if (scene.outline != 0) {
                        EXPECT_GT(ExtentOf(frame, Near(scene.outline, 12)).count, found.count / 5);
                    }
                }
            }
        }
    }
}

}  // namespace
