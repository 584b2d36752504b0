#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

#include <span>
#include <string_view>

// The skin images the windows draw from, served by the resource library as
// ":/skin/<id>.png": each image's size, the named rectangles a window cuts
// out of it, and where the windows draw it. Every window and test reads the
// geometry from here.

enum SkinId : int {
    kSkinTrack1Face = 102,        // audio track 2 lit (track index 1)
    kSkinPlayerNormal = 133,      // the player window, every button up
    kSkinPlayerPressed = 134,     // the player window, every button down
    kSkinListButtonsNormal = 135, // play-list add and remove, up
    kSkinListButtonsPressed = 136,
    kSkinTitleStrip = 141,        // one column, stretched across a title strip
    kSkinVideoTitleCentre = 146,
    kSkinListClose = 147,
    kSkinVideoGrip = 150,
    kSkinListBottomStrip = 151,   // one column, stretched across the bottom strip
    kSkinSplashBackground = 159,
    kSkinPositionThumb = 162,
    kSkinPositionBar = 163,
    kSkinBarFill = 165,           // one column, stretched along both bars
    kSkinMenuIcon = 170,
    kSkinSearchLabel = 171,
    kSkinVolumeBar = 174,
    kSkinVolumeThumb = 175,
    kSkinChannelLeftFace = 176,   // channel index 1 lit
    kSkinChannelRightFace = 177,  // channel index 2 lit
    kSkinAudioStrip = 178,        // channels and tracks, none lit
    kSkinChannelBothFace = 179,   // channel index 0 lit
    kSkinTrack0Face = 180,        // audio track 1 lit (track index 0)
    kSkinReservedOn = 186,        // reserved-list header, mode on
    kSkinReservedOff = 187,       // reserved-list header, mode off
    kSkinBadge = 189,
    kSkinSplashLogo = 191,
    kSkinKeyDown = 192,
    kSkinKeyUp = 193,
    kSkinMelody0 = 194,           // melody state 0: every channel at full level
    kSkinMelody1 = 195,           // melody state 1: the channel levels apply
    kSkinSingerMale = 198,
    kSkinSingerFemale = 199,
    kSkinSingerDuet = 200,
    kSkinPauseNormal = 202,
    kSkinPausePressed = 203,
};

// A named rectangle a window cuts out of an image, in the image's pixels.
struct SkinCut {
    std::string_view name;
    QRect rect;
};

// Where a window draws an image, or one of its cuts, in the window's client
// pixels (for windows that can be resized: at their default size; for the
// singer icons: relative to the start of the lyric line's text). `area` is
// what the window copies; where it is larger than the image the window draws
// only the image's own pixels. A stretched image has its first column
// stretched over the area.
struct SkinPlace {
    std::string_view window;
    std::string_view name;
    QRect area;
    std::string_view cut = {};  // empty: the whole image
    bool stretched = false;
};

struct SkinImage {
    SkinId id;
    QSize size;
    std::string_view use;  // what the image shows, for people reading the table
    bool alpha;            // drawn with its transparency
    std::span<const SkinCut> cuts;
    std::span<const SkinPlace> places;
};

// Every skin image, in id order.
std::span<const SkinImage> SkinCatalog();

// The image with `id`, or null when no window draws such an image.
const SkinImage* FindSkin(int id);

// The resource path of image `id`: ":/skin/<id>.png".
QString SkinResourcePath(int id);

// Skin image `id` as the windows draw it; a null pixmap, which draws as
// nothing, while the image is missing.
QPixmap SkinPixmap(int id);

// The rectangle named `name` that windows cut out of image `id`; an empty
// rectangle when there is none.
QRect SkinCutRect(int id, std::string_view name);
