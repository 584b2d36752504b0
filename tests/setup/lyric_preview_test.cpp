/*
 * Tests for the lyric preview: the list of offset strokes that build outlined, optionally shadowed
 * text, and the drawing itself. PreviewTextStrokes is checked as exact data. DrawLyricPreview is
 * painted into a white 600×260 image and checked by counting pixels of exact colours inside and
 * outside kLyricPreviewRect. Colours are given as colour references and converted with
 * ColorFromColorRef before they are compared.
 */
#include "platform/colorref.h"
#include "setup/lyric_preview.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGrey = 0xEEEEEE;

// Eight grey copies of the text around it: two pixels out along each axis and one pixel out along
// each diagonal.
const std::vector<TextStroke> kOutline = {{-2, 0, kGrey}, {2, 0, kGrey},  {0, -2, kGrey},  {0, 2, kGrey},
                                          {-1, 1, kGrey}, {1, 1, kGrey},  {-1, -1, kGrey}, {1, -1, kGrey}};
// Nine black copies centred on offset (3,3), spanning 1 to 5 on each axis, so the shadow lies down
// and to the right of the text.
const std::vector<TextStroke> kShadow = {{1, 3, 0}, {5, 3, 0}, {3, 1, 0}, {3, 5, 0}, {2, 4, 0},
                                         {4, 4, 0}, {2, 2, 0}, {4, 2, 0}, {3, 3, 0}};

TEST(PreviewTextStrokes, ShadowThenOutlineThenTheText)
{
    std::vector<TextStroke> expected = kShadow;
    expected.insert(expected.end(), kOutline.begin(), kOutline.end());
    expected.push_back({0, 0, kRed});
    // Order matters because each stroke is painted over the earlier ones: shadow first, then
    // outline, and the text at offset 0,0 last, on top.
    EXPECT_EQ(PreviewTextStrokes(true, kRed, kGrey), expected);
}

TEST(PreviewTextStrokes, WithoutShadowOnlyOutlineAndText)
{
    std::vector<TextStroke> expected = kOutline;
    expected.push_back({0, 0, kRed});
    EXPECT_EQ(PreviewTextStrokes(false, kRed, kGrey), expected);
}

struct Drawn {
    QImage image;
    int inside(std::uint32_t color) const { return Count(color, true); }
    int outside(std::uint32_t color) const { return Count(color, false); }

    // Only pixels matching the colour exactly are counted, so blended edge pixels count toward no
    // colour.
    int Count(std::uint32_t color, bool in) const
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (kLyricPreviewRect.contains(x, y) == in && image.pixelColor(x, y) == ColorFromColorRef(color))
                    ++count;
        return count;
    }
};

Drawn Draw(const LyricPreview& preview)
{
    Drawn drawn{QImage(600, 260, QImage::Format_RGB32)};
    drawn.image.fill(Qt::white);
    QPainter painter(&drawn.image);
    DrawLyricPreview(painter, preview);
    return drawn;
}

// A face large enough that the texts run past the box on the right.
LyricPreview Wide(bool shadow)
{
    // The three text colours differ from the outline grey, the black shadow and the 0xC0C0C0
    // background, so each count measures one element.
    LyricPreview preview{LyricPreviewFont(QStringLiteral("DejaVu Sans")), 0xEE0000, 0x1E1EFF, 0xFF32FF, shadow};
    preview.font->setPixelSize(40);
    return preview;
}

TEST(DrawLyricPreview, DrawsTheThreeColoursOnGreyInsideTheBoxOnly)
{
    const Drawn drawn = Draw(Wide(true));
    // The corners show the 0xC0C0C0 background. Together with the zero outside counts below, this
    // means the box is filled and nothing is drawn past its edges, even though the 40-pixel text
    // is wider than the box.
    EXPECT_EQ(drawn.image.pixelColor(kLyricPreviewRect.topLeft()), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(drawn.image.pixelColor(kLyricPreviewRect.bottomLeft()), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(drawn.image.pixelColor(kLyricPreviewRect.topRight()), QColor(0xC0, 0xC0, 0xC0));
    for (const std::uint32_t color : {0xEE0000u, 0x1E1EFFu, 0xFF32FFu, 0xEEEEEEu, 0x000000u}) {
        EXPECT_GT(drawn.inside(color), 0) << std::hex << color;
        EXPECT_EQ(drawn.outside(color), 0) << std::hex << color;
    }
    EXPECT_EQ(drawn.outside(0xC0C0C0), 0);
}

TEST(DrawLyricPreview, NoBlackWithoutShadow)
{
    const Drawn drawn = Draw(Wide(false));
    EXPECT_EQ(drawn.inside(0x000000), 0);
    EXPECT_GT(drawn.inside(0xEEEEEE), 0);
}

TEST(DrawLyricPreview, EachTextOnItsOwnLine)
{
    const Drawn drawn = Draw({LyricPreviewFont(QStringLiteral("DejaVu Sans")), 0xEE0000, 0x1E1EFF, 0xFF32FF, false});
    // The rows each colour is found in: male from the top, then female, then duet.
    auto rows = [&](std::uint32_t color) {
        // Both stay -1 when the colour appears nowhere in the image.
        int first = -1, last = -1;
        for (int y = 0; y < drawn.image.height(); ++y)
            for (int x = 0; x < drawn.image.width(); ++x)
                if (drawn.image.pixelColor(x, y) == ColorFromColorRef(color)) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return std::pair(first, last);
    };
    const auto male = rows(0xEE0000);
    const auto female = rows(0x1E1EFF);
    const auto duet = rows(0xFF32FF);
    // The male line is expected to start at row 106 or lower, and each line to end before the next
    // one begins.
    EXPECT_GE(male.first, 106);
    EXPECT_LT(male.second, female.first);
    EXPECT_LT(female.second, duet.first);
    EXPECT_LE(duet.second, kLyricPreviewRect.bottom());
}

}  // namespace
