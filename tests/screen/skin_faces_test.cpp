#include "screen/skin_catalog.h"

#include "support/qt_printers.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

QImage Skin(int id)
{
    return QImage(SkinResourcePath(id)).convertToFormat(QImage::Format_ARGB32);
}

int Luma(QRgb pixel)
{
    return (299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel)) / 1000;
}

int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

struct Ink {
    std::size_t colours = 0;
    int darkest = 255;
    int lightest = 0;
};

Ink InkOf(const QImage& image)
{
    std::set<QRgb> colours;
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            ink.darkest = std::min(ink.darkest, Luma(pixel));
            ink.lightest = std::max(ink.lightest, Luma(pixel));
        }
    ink.colours = colours.size();
    return ink;
}

// Share of the pixels of two images of one size that differ visibly.
double ChangedShare(const QImage& a, const QImage& b)
{
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += ChannelDistance(a.pixel(x, y), b.pixel(x, y)) > 24;
    return double(changed) / (a.width() * a.height());
}

// A face shows something: more than a few colours, light against dark.
void ExpectDrawn(const QImage& face, const std::string& what)
{
    ASSERT_FALSE(face.isNull()) << what;
    const Ink ink = InkOf(face);
    EXPECT_GE(ink.colours, 3u) << what << ": blank or a single colour";
    EXPECT_GE(ink.lightest - ink.darkest, 48) << what << ": no contrast";
}

struct Face {
    int id;
    std::string cut;  // empty: the whole image
    QImage image() const
    {
        const QImage whole = Skin(id);
        return cut.empty() ? whole : whole.copy(SkinCutRect(id, cut));
    }
    std::string name() const { return std::to_string(id) + (cut.empty() ? "" : " " + cut); }
};

TEST(SkinFaces, EveryButtonIsDrawnAndItsPressedFaceDiffers)
{
    // Every face the windows cut from a pressed image, with its normal face;
    // and the pause faces, which are whole images.
    std::vector<std::pair<Face, Face>> pairs;
    const struct {
        SkinId normal;
        SkinId pressed;
    } images[] = {{kSkinPlayerNormal, kSkinPlayerPressed}, {kSkinListButtonsNormal, kSkinListButtonsPressed}};
    for (const auto& pair : images)
        for (const SkinCut& cut : FindSkin(pair.pressed)->cuts)
            pairs.push_back({{pair.normal, std::string(cut.name)}, {pair.pressed, std::string(cut.name)}});
    pairs.push_back({{kSkinPauseNormal, {}}, {kSkinPausePressed, {}}});
    ASSERT_EQ(pairs.size(), 7u + 2u + 1u);

    for (const auto& [normal, pressed] : pairs) {
        ExpectDrawn(normal.image(), normal.name());
        ExpectDrawn(pressed.image(), pressed.name());
        EXPECT_GT(ChangedShare(normal.image(), pressed.image()), 0.05)
            << pressed.name() << " looks like " << normal.name();
    }
}

TEST(SkinFaces, EverySmallFaceAndIconIsDrawn)
{
    for (int id : {kSkinKeyDown, kSkinKeyUp, kSkinMelody0, kSkinMelody1, kSkinChannelBothFace,
                   kSkinChannelLeftFace, kSkinChannelRightFace, kSkinTrack0Face, kSkinTrack1Face,
                   kSkinAudioStrip, kSkinMenuIcon, kSkinListClose, kSkinBadge, kSkinPositionThumb,
                   kSkinVolumeThumb, kSkinVideoTitleCentre, kSkinVideoGrip, kSkinSearchLabel})
        ExpectDrawn(Skin(id), std::to_string(id));
}

TEST(SkinFaces, FacesThatShowAStateAreToldApart)
{
    // Each lit channel and track face against the unlit strip beneath it.
    const SkinImage* strip = FindSkin(kSkinAudioStrip);
    const QPoint stripAt = strip->places[0].area.topLeft();
    std::vector<std::pair<Face, QImage>> pairs;
    for (int id : {kSkinChannelBothFace, kSkinChannelLeftFace, kSkinChannelRightFace, kSkinTrack0Face,
                   kSkinTrack1Face}) {
        const QRect place = FindSkin(id)->places[0].area;
        pairs.push_back({{id, {}}, Skin(kSkinAudioStrip).copy(place.translated(-stripAt))});
    }
    pairs.push_back({{kSkinMelody0, {}}, Skin(kSkinMelody1)});
    pairs.push_back({{kSkinKeyDown, {}}, Skin(kSkinKeyUp)});
    pairs.push_back({{kSkinChannelLeftFace, {}}, Skin(kSkinChannelRightFace)});
    pairs.push_back({{kSkinChannelBothFace, {}}, Skin(kSkinChannelLeftFace)});
    pairs.push_back({{kSkinTrack0Face, {}}, Skin(kSkinTrack1Face)});
    pairs.push_back({{kSkinPauseNormal, {}}, Face{kSkinPlayerNormal, "play"}.image()});
    for (const auto& [face, other] : pairs) {
        ASSERT_EQ(face.image().size(), other.size()) << face.name();
        EXPECT_GT(ChangedShare(face.image(), other), 0.04) << face.name();
    }
}

// What lies under each image where a window draws it.
QImage Backdrop(std::string_view window, int overlay)
{
    if (window == "player")
        return Skin(overlay == kSkinPausePressed ? kSkinPlayerPressed : kSkinPlayerNormal);
    // The play list and the video window: their stretched strips.
    QImage backdrop(416, 480, QImage::Format_ARGB32);
    backdrop.fill(Qt::transparent);
    for (const SkinImage& entry : SkinCatalog())
        for (const SkinPlace& place : entry.places)
            if (place.window == window && place.stretched && entry.size.width() == 1) {
                const QImage column = Skin(entry.id);
                for (int y = 0; y < place.area.height(); ++y)
                    for (int x = 0; x < backdrop.width(); ++x)
                        backdrop.setPixel(x, place.area.top() + y, column.pixel(0, y));
            }
    return backdrop;
}

TEST(SkinFaces, ImagesSitSeamlesslyWhereTheWindowsDrawThem)
{
    // The corners of each image drawn over a window's skin or strip are the
    // pixels beneath them, so no box shows around a face. Thumbs ride on the
    // bars and the images that are the backdrop themselves are left out.
    int checked = 0;
    for (const SkinImage& entry : SkinCatalog()) {
        for (const SkinPlace& place : entry.places) {
            const bool onPlayer = place.window == "player" && entry.id != kSkinPlayerNormal &&
                                  entry.id != kSkinPositionThumb && entry.id != kSkinVolumeThumb;
            const bool onStrip = (place.window == "play list" || place.window == "video") && !place.stretched &&
                                 entry.id != kSkinVideoGrip;
            if (place.stretched || !(onPlayer || onStrip))
                continue;
            QImage image = Skin(entry.id);
            QImage backdrop = Backdrop(place.window, entry.id);
            QRect area(place.area.topLeft(), entry.size);
            if (!place.cut.empty()) {
                image = image.copy(SkinCutRect(entry.id, place.cut));
                area.setSize(image.size());
            }
            // Channel and track faces lie on the audio strip.
            if (entry.id == kSkinChannelBothFace || entry.id == kSkinChannelLeftFace ||
                entry.id == kSkinChannelRightFace || entry.id == kSkinTrack0Face || entry.id == kSkinTrack1Face) {
                const QRect strip = FindSkin(kSkinAudioStrip)->places[0].area;
                backdrop = Skin(kSkinAudioStrip);
                area.translate(-strip.topLeft());
            }
            const QPoint corners[] = {{0, 0}, {image.width() - 1, 0}, {0, image.height() - 1},
                                      {image.width() - 1, image.height() - 1}};
            for (const QPoint& corner : corners)
                EXPECT_LE(ChannelDistance(image.pixel(corner), backdrop.pixel(area.topLeft() + corner)), 20)
                    << entry.id << " in the " << std::string(place.window) << " at corner " << corner.x()
                    << "," << corner.y();
            ++checked;
        }
    }
    EXPECT_GE(checked, 20);
}

TEST(SkinFaces, TheBarsAreTheSkinsOwnRows)
{
    // The position bar is copied over the skin while a video plays and not
    // otherwise; what shows between its ends must not jump when it starts.
    const QImage bar = Skin(kSkinPositionBar);
    const QImage skin = Skin(kSkinPlayerNormal);
    const QRect place = FindSkin(kSkinPositionBar)->places[0].area;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 14; x < 404; ++x)
            ASSERT_LE(ChannelDistance(bar.pixel(x, y), skin.pixel(x, place.top() + y)), 2) << x << "," << y;
}

TEST(SkinFaces, TheTimeIsWrittenOnBlack)
{
    // The window writes the time on an opaque black box centred at x 208,
    // from y 90: the display around it is black too, so no box shows.
    const QImage skin = Skin(kSkinPlayerNormal);
    for (int y = 88; y <= 112; ++y)
        for (int x = 12; x < 404; ++x)
            ASSERT_EQ(skin.pixel(x, y) & 0xffffff, 0u) << x << "," << y;
}

TEST(SkinFaces, WhiteTextIsWrittenOnDarkGround)
{
    // The title band under the song title, and the band of the splash window
    // where the version and the second line are written, centred at x 290 from
    // y 254 and 272.
    const struct {
        int id;
        QRect area;
    } grounds[] = {
        {kSkinPlayerNormal, SkinCutRect(kSkinPlayerNormal, "title band")},
        {kSkinSplashBackground, QRect(QPoint(80, 250), QPoint(500, 291))},
    };
    for (const auto& ground : grounds) {
        const Ink ink = InkOf(Skin(ground.id).copy(ground.area));
        EXPECT_LE(ink.lightest, 40) << ground.id;
    }
}

TEST(SkinFaces, ReservedHeadersAreToldApartAtAGlance)
{
    auto meanLuma = [](int id) {
        const QImage image = Skin(id).copy(SkinCutRect(id, "shown rows"));
        long sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += Luma(image.pixel(x, y));
        return double(sum) / (image.width() * image.height());
    };
    EXPECT_GT(meanLuma(kSkinReservedOn) - meanLuma(kSkinReservedOff), 40.0);
}

double TransparentShare(const QImage& image, const QRect& area)
{
    int clear = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            clear += qAlpha(image.pixel(x, y)) == 0;
    return double(clear) / (area.width() * area.height());
}

TEST(SkinFaces, SingerIconsAreSeeThroughAroundTheSinger)
{
    for (int id : {kSkinSingerMale, kSkinSingerFemale, kSkinSingerDuet}) {
        const QImage icon = Skin(id);
        EXPECT_GT(TransparentShare(icon, icon.rect()), 0.3) << id;
        EXPECT_LT(TransparentShare(icon, icon.rect()), 0.8) << id << ": hardly a singer";
        // The icon is copied so that its right end lies over the start of the
        // line's text; that part stays clear so the first letter reads.
        const QRect place = FindSkin(id)->places[0].area;
        if (place.right() >= 0) {
            const QRect overText(-place.left(), 0, place.right() + 1, icon.height());
            EXPECT_GT(TransparentShare(icon, overText), 0.9) << id;
        }
    }
}

TEST(SkinFaces, TheLogoKeepsInsideTheSplashWindow)
{
    const QImage logo = Skin(kSkinSplashLogo);
    const QRect place = FindSkin(kSkinSplashLogo)->places[0].area;
    const int splashWidth = FindSkin(kSkinSplashBackground)->size.width();
    EXPECT_GT(TransparentShare(logo, logo.rect()), 0.2);
    // The window is narrower than the logo's right end.
    const int outside = place.right() + 1 - splashWidth;
    ASSERT_GT(outside, 0);
    EXPECT_EQ(TransparentShare(logo, QRect(logo.width() - outside, 0, outside, logo.height())), 1.0);
}

}  // namespace
