// The lyrics layer's frame leaves the key colour out as the screen draws:
// what shows is exactly the screen's picture on the key colour with every
// key-coloured pixel made transparent, frame after frame.

#include "karaoke_screen_test_support.h"
#include "screen/keyed_frame.h"
#include "support/cdg_builder.h"
#include "support/temp_dir.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr QRgb kOpaqueKey = 0xFF100010u;

// The picture as the video window shows it: every key-coloured pixel transparent.
QImage KeyedCopy(const QImage& picture)
{
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < keyed.height(); ++y)
        KeyOutVideoColour(reinterpret_cast<std::uint32_t*>(keyed.scanLine(y)), keyed.width());
    return keyed;
}

// The first pixel where the frame differs from the keyed picture, or shows
// something outside its row's span (a repaint copies only the spans).
std::string FirstFault(const KeyedFrame& frame, const QImage& expected)
{
    const QImage& image = frame.image();
    if (image.size() != expected.size())
        return "size";
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* want = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        const KeyedFrame::Span span = frame.RowSpan(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != want[x])
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
            if (row[x] != 0 && (x < span.left || x >= span.right))
                return "outside the span " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return {};
}

// Two screens set up alike: one draws on a plain image in the key colour (the
// picture), the other on the lyrics layer's frame.
struct TwinScreens {
    TestScreenSettings settings;
    std::unique_ptr<CKaraokeScreen> plain;
    std::unique_ptr<CKaraokeScreen> keyed;
    QImage picture;
    KeyedFrame frame;

    TwinScreens(QSize output, bool split, const std::function<void(CKaraokeScreen&)>& setUp)
    {
        for (auto* screen : {&plain, &keyed}) {
            *screen = MakeScreen(settings);
            (*screen)->SetSplitMode(split ? 1 : 0);
            (*screen)->SetOutputRect(0, 0, output.width(), output.height());
            setUp(**screen);
        }
        // As the layer makes its frame: the layer's size, in the key colour.
        picture = QImage(output, QImage::Format_ARGB32_Premultiplied);
        picture.fill(kOpaqueKey);
        frame.Resize(output);
    }
    void Both(const std::function<void(CKaraokeScreen&)>& step)
    {
        step(*plain);
        step(*keyed);
    }
    // One tick: -1 a whole frame, 0 or 1 a part of the split screen.
    void Draw(int part)
    {
        if (part < 0) {
            plain->Draw(picture);
            keyed->Draw(frame);
        } else {
            plain->DrawSplit(picture, part);
            keyed->DrawSplit(frame, part);
        }
        frame.EndDraw();
    }
};

struct SceneCase {
    const char* name;
    QSize output;
    bool split;
    std::function<void(CKaraokeScreen&)> setUp;
    // Before tick `tick`.
    std::function<void(CKaraokeScreen&, int tick)> step;
    bool videoShows = true;
};

// A singer icon with soft edges, as the skin's are.
QImage SoftIcon(QSize size, QColor colour)
{
    QImage icon(size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(QPoint(0, 0), size).adjusted(2, 2, -2, -2));
    return icon;
}

void SingLines(CKaraokeScreen& screen)
{
    screen.SetSingerIcons(SoftIcon({82, 63}, Qt::cyan), SoftIcon({83, 64}, Qt::magenta),
                          SoftIcon({123, 62}, Qt::yellow));
    screen.SetDisplayMode(kLyricsTimed);
    screen.SetState(kScreenPlaying);
    screen.SetSmoothWipe(1);
    screen.SetLineDuration(900);
    StartLine(screen, QStringLiteral("M: Ngày xưa em đến thật nhẹ nhàng"), QStringLiteral("M: Ngày xưa"));
    screen.SetNextLine(QStringLiteral("F: Em về tinh khôi quá đỗi"));
}

// Every few ticks a new piece is sung, and later a new line comes.
void SingOn(CKaraokeScreen& screen, int tick)
{
    if (tick == 8)
        screen.SetSungText(QStringLiteral("M: Ngày xưa em đến"));
    if (tick == 20) {
        StartLine(screen, QStringLiteral("F: Em về tinh khôi quá đỗi"), QStringLiteral("F: Em"));
        screen.SetNextLine(QStringLiteral("D: Một"));
    }
    if (tick == 30)
        screen.ShowStatusText(QStringLiteral("Left Audio Channel"));
}

void LoadCdg(CKaraokeScreen& screen, TempDir& dir, bool useVideo)
{
    // Colour 1 is the preset (the video's colour while "UseVideoMP3G" is on), a band of yellow tiles over it.
    std::vector<cdg::Packet> packets{cdg::Preset(1), cdg::Border(1)};
    packets.push_back(cdg::Colours(cdg::kColoursLow, {{{0, 0, 0}, {4, 6, 8}, {15, 15, 0}, {0, 0, 15},
                                                        {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}));
    for (int column = 10; column < 40; ++column)
        packets.push_back(cdg::SolidTile(column, 8, 2));
    screen.SetUseVideoMP3G(useVideo);
    screen.CdgPlayer().LoadFile(dir.Write("song.cdg", cdg::Stream(packets)));
    screen.CdgPlayer().Update(100);
    screen.SetDisplayMode(kLyricsCdg);
}

TEST(KeyedFrame, EveryScreenShowsItsPictureWithTheKeyColourLeftOut)
{
    TempDir dir;
    const SceneCase cases[] = {
        {"split screen singing", {1920, 1080}, true,
         [](CKaraokeScreen& s) {
             SingLines(s);
             s.SetQueueCount(2);
             s.SetQueuedNumbers(QStringLiteral("  004567"));
             s.SetNextSongTitle(QStringLiteral("Hạ Trắng"));
             s.SetShowNextSong(1);
         },
         SingOn},
        {"split screen titles", {1920, 1080}, true,
         [](CKaraokeScreen& s) {
             s.SetSongTitle(QStringLiteral("Hạ Trắng"));
             s.SetSubtitle(QStringLiteral("Khánh Ly"));
             s.SetState(kScreenTitles);
         },
         [](CKaraokeScreen& s, int tick) {
             if (tick == 12)
                 s.PushDigit(u'4');
         }},
        {"split screen score", {1920, 1080}, true, [](CKaraokeScreen&) {},
         [](CKaraokeScreen& s, int tick) {
             if (tick == 4) {
                 s.SetScoreDigits(QStringLiteral("92"));
                 s.SetScoreComment(QStringLiteral("Wow, sao bạn không làm ca sĩ?"));
                 s.SetScoreScreen(1);
             }
         }},
        {"windowed, singing", {640, 480}, false, SingLines, SingOn},
        {"windowed, idle prompt and queue", {399, 300}, false,
         [](CKaraokeScreen& s) { s.SetQueueCount(1); }, [](CKaraokeScreen&, int) {}},
        {"split CD+G showing the video through its preset colour", {1920, 1080}, true,
         [&](CKaraokeScreen& s) { LoadCdg(s, dir, true); },
         [](CKaraokeScreen& s, int tick) {
             if (tick == 5)
                 s.ShowStatusText(QStringLiteral("Audio Track 2"));
         }},
        {"windowed CD+G showing the video", {640, 480}, false,
         [&](CKaraokeScreen& s) {
             LoadCdg(s, dir, true);
             s.PushDigit(u'7');
         },
         [](CKaraokeScreen&, int) {}},
        {"windowed CD+G on its own colour", {640, 480}, false, [&](CKaraokeScreen& s) { LoadCdg(s, dir, false); },
         [](CKaraokeScreen&, int) {}, false},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        TwinScreens twins(c.output, c.split, c.setUp);
        for (int tick = 0; tick < 40; ++tick) {
            twins.Both([&](CKaraokeScreen& s) { c.step(s, tick); });
            // The split screen's band every tick, its upper strips every other.
            if (c.split && tick % 2 == 0)
                twins.Draw(0);
            twins.Draw(c.split ? 1 : -1);
            const std::string fault = FirstFault(twins.frame, KeyedCopy(twins.picture));
            ASSERT_EQ(fault, "") << "tick " << tick;
        }
        // The scene did show something, and let the video through elsewhere.
        const QImage& shown = twins.frame.image();
        EXPECT_GT(CountPixels(shown, shown.rect(), [](QRgb p) { return qAlpha(p) == 255; }), 500);
        const int through = CountPixels(shown, shown.rect(), [](QRgb p) { return p == 0; });
        if (c.videoShows)
            EXPECT_GT(through, 5000);
        else
            EXPECT_EQ(through, 0);
    }
}

TEST(KeyedFrame, SolidBackgroundsShowWhole)
{
    // Audio and MIDI songs over a chosen colour instead of the video.
    TwinScreens twins({640, 480}, false, [](CKaraokeScreen& s) { SingLines(s); });
    twins.settings.background = 2;
    twins.settings.solidColor = 0x336699;
    for (int tick = 0; tick < 10; ++tick) {
        twins.Draw(-1);
        ASSERT_EQ(FirstFault(twins.frame, KeyedCopy(twins.picture)), "") << "tick " << tick;
    }
    EXPECT_EQ(CountPixels(twins.frame.image(), twins.frame.image().rect(), [](QRgb p) { return p == 0; }), 0);
}

TEST(KeyedFrame, ContentBlendsWithThisDrawsKeyFillOnly)
{
    KeyedFrame frame;
    EXPECT_TRUE(frame.Resize(QSize(8, 4)));
    EXPECT_FALSE(frame.Resize(QSize(8, 4)));
    // Half-covered pixels over this draw's key fill mix with the key colour,
    // and pure key-coloured ones go.
    frame.FillKey(QRect(0, 0, 8, 2));
    frame.BeginContent(QRect(1, 0, 3, 1));
    {
        QPainter painter(&frame.image());
        painter.fillRect(QRect(1, 0, 3, 1), QColor(255, 255, 255, 128));
    }
    frame.image().setPixel(3, 0, kOpaqueKey);
    // A new frame is all in the key colour, filled or not.
    frame.BeginContent(QRect(5, 3, 1, 1));
    QPainter(&frame.image()).fillRect(QRect(5, 3, 1, 1), QColor(255, 255, 255, 128));
    frame.EndDraw();
    const QImage& image = frame.image();
    QImage mixed(1, 1, QImage::Format_ARGB32_Premultiplied);
    mixed.fill(kOpaqueKey);
    QPainter(&mixed).fillRect(QRect(0, 0, 1, 1), QColor(255, 255, 255, 128));
    EXPECT_EQ(image.pixel(1, 0), mixed.pixel(0, 0));
    EXPECT_EQ(image.pixel(2, 0), mixed.pixel(0, 0));
    EXPECT_EQ(image.pixel(3, 0), 0u);
    EXPECT_EQ(image.pixel(0, 0), 0u);
    EXPECT_EQ(frame.RowSpan(0).left, 1);
    EXPECT_EQ(frame.RowSpan(0).right, 4);
    EXPECT_TRUE(frame.RowSpan(1).empty());
    EXPECT_EQ(image.pixel(5, 3), mixed.pixel(0, 0));

    // Content drawn over again after a key fill in the same draw blends with the key colour too.
    frame.BeginContent(QRect(0, 1, 2, 1));
    frame.image().setPixel(0, 1, qRgb(1, 2, 3));
    frame.FillKey(QRect(0, 1, 8, 1));
    frame.BeginContent(QRect(0, 1, 2, 1));
    {
        QPainter painter(&frame.image());
        painter.fillRect(QRect(0, 1, 1, 1), QColor(255, 255, 255, 128));
    }
    frame.EndDraw();
    EXPECT_EQ(image.pixel(0, 1), mixed.pixel(0, 0));
    EXPECT_EQ(image.pixel(1, 1), 0u);

    // The next draw fills row 0 again: what showed there goes.
    frame.FillKey(QRect(0, 0, 8, 1));
    frame.EndDraw();
    EXPECT_EQ(image.pixel(1, 0), 0u);
    EXPECT_TRUE(frame.RowSpan(0).empty());
}

}  // namespace
