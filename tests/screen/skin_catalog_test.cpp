#include "screen/skin_catalog.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string Name(std::string_view view)
{
    return std::string(view);
}

TEST(SkinCatalog, EveryImageIsServedAtItsSize)
{
    // Loading through the resource path also proves that the images reach a
    // program that links the screen library.
    for (const SkinImage& entry : SkinCatalog()) {
        const QImage image(SkinResourcePath(entry.id));
        ASSERT_FALSE(image.isNull()) << entry.id;
        EXPECT_EQ(image.size(), entry.size) << entry.id;
        // Icons are drawn with their transparency; everything else is copied
        // opaque, as the windows' bitmaps are.
        EXPECT_EQ(image.hasAlphaChannel(), entry.alpha) << entry.id;
    }
}

TEST(SkinCatalog, TheResourcesHoldExactlyTheCatalog)
{
    std::set<QString> expected;
    for (const SkinImage& entry : SkinCatalog())
        expected.insert(QStringLiteral("%1.png").arg(entry.id));
    const QStringList served = QDir(QStringLiteral(":/skin")).entryList(QDir::Files);
    EXPECT_EQ(std::set<QString>(served.begin(), served.end()), expected);
}

TEST(SkinCatalog, EveryCutLiesInsideItsImageAndIsNamedOnce)
{
    for (const SkinImage& entry : SkinCatalog()) {
        const QRect bounds(QPoint(0, 0), entry.size);
        std::set<std::string> names;
        for (const SkinCut& cut : entry.cuts) {
            EXPECT_FALSE(cut.rect.isEmpty()) << entry.id << " " << Name(cut.name);
            EXPECT_TRUE(bounds.contains(cut.rect)) << entry.id << " " << Name(cut.name);
            EXPECT_TRUE(names.insert(Name(cut.name)).second) << entry.id << " " << Name(cut.name);
        }
    }
}

// What a window copies is the image, or the cut it names, at its own size;
// these are the places where the windows copy more or less than that.
struct OddCopy {
    int id;
    std::string_view window;
    QSize copied;
};
constexpr OddCopy kOddCopies[] = {
    {kSkinMenuIcon, "player", {20, 22}},       // copied at the 20-wide icon rectangle
    {kSkinMenuIcon, "play list", {20, 22}},
    {kSkinVolumeThumb, "player", {12, 13}},    // copied as 12 x 13
    {kSkinReservedOn, "reserved list", {415, 15}},  // only the top 15 rows
    {kSkinReservedOff, "reserved list", {415, 15}},
};

TEST(SkinCatalog, WindowsCopyEachImageAtItsOwnSizeButForTheKnownOddCases)
{
    for (const SkinImage& entry : SkinCatalog()) {
        for (const SkinPlace& place : entry.places) {
            if (place.stretched)
                continue;
            const QSize own = place.cut.empty() ? entry.size : SkinCutRect(entry.id, place.cut).size();
            ASSERT_FALSE(own.isEmpty()) << entry.id << " " << Name(place.cut);
            QSize expected = own;
            for (const OddCopy& odd : kOddCopies)
                if (odd.id == entry.id && odd.window == place.window)
                    expected = odd.copied;
            EXPECT_EQ(place.area.size(), expected) << entry.id << " in " << Name(place.window);
        }
    }
}

TEST(SkinCatalog, FacesOfOneButtonAreCutAtTheSameRectangleFromBothImages)
{
    const struct {
        SkinId normal;
        SkinId pressed;
    } pairs[] = {{kSkinPlayerNormal, kSkinPlayerPressed}, {kSkinListButtonsNormal, kSkinListButtonsPressed}};
    for (const auto& pair : pairs) {
        const SkinImage* pressed = FindSkin(pair.pressed);
        ASSERT_NE(pressed, nullptr);
        ASSERT_FALSE(pressed->cuts.empty());
        for (const SkinCut& cut : pressed->cuts)
            EXPECT_EQ(SkinCutRect(pair.normal, cut.name), cut.rect) << pair.pressed << " " << Name(cut.name);
    }
}

TEST(SkinCatalog, LooksUpIdsAndCuts)
{
    EXPECT_EQ(SkinResourcePath(133), QStringLiteral(":/skin/133.png"));
    ASSERT_NE(FindSkin(175), nullptr);
    EXPECT_EQ(FindSkin(175)->size, QSize(12, 12));
    EXPECT_EQ(FindSkin(123), nullptr) << "the duet icon's width, not an image";
    EXPECT_EQ(FindSkin(0), nullptr);
    // The play/pause button, (128,125)-(173,171).
    EXPECT_EQ(SkinCutRect(kSkinPlayerPressed, "play"), QRect(128, 125, 45, 46));
    EXPECT_EQ(SkinCutRect(kSkinListButtonsPressed, "remove"), QRect(46, 0, 37, 33));
    EXPECT_TRUE(SkinCutRect(kSkinPlayerNormal, "no such button").isEmpty());
    EXPECT_TRUE(SkinCutRect(999, "play").isEmpty());
}

}  // namespace
