/*
 * Holds the static description of every skin image as constexpr arrays. For each id it records the
 * pixel size, whether the image is drawn with transparency, the named rectangles cut out of it,
 * and the places windows draw it. Catalog entries view the cut and place arrays through spans.
 * FindSkin and SkinCutRect scan linearly and take the first match, giving null or an empty
 * rectangle when nothing matches. The pixels themselves are loaded from a resource path built from
 * the id, so the table holds only geometry.
 */
#include "screen/skin_catalog.h"

#include <algorithm>
#include <array>

namespace {

// Rectangles as the windows give them: left, top, right, bottom (exclusive).
constexpr QRect Edges(int left, int top, int right, int bottom)
{
    // QRect's right and bottom are inclusive, so one is taken off each: Edges(326, 136, 361, 165)
    // is 35 x 29 pixels at (326, 136).
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The player window's buttons: each face is cut from both skins at the
// button's own rectangle, so a cut is also where the face is drawn.
constexpr std::array kPlayerButtons = {
    SkinCut{"open", Edges(326, 136, 361, 165)},
    SkinCut{"setup", Edges(370, 136, 405, 165)},
    SkinCut{"stop", Edges(20, 131, 54, 166)},
    SkinCut{"play", Edges(128, 125, 173, 171)},
    SkinCut{"previous", Edges(84, 131, 119, 166)},
    SkinCut{"next", Edges(182, 131, 217, 166)},
    SkinCut{"play-list toggle", Edges(369, 20, 393, 44)},
};

// The normal image adds the title band to the seven button cuts. The pressed image uses
// kPlayerButtons alone, so it has no title band cut.
constexpr std::array kPlayerNormalCuts = {
    SkinCut{"title band", Edges(14, 56, 400, 86)},
    kPlayerButtons[0], kPlayerButtons[1], kPlayerButtons[2], kPlayerButtons[3],
    kPlayerButtons[4], kPlayerButtons[5], kPlayerButtons[6],
};

// Both the up and down play-list button images share these two cuts, 36 x 33 and 37 x 33, which
// match the sizes of their places.
constexpr std::array kListButtonCuts = {
    SkinCut{"add", Edges(0, 0, 36, 33)},
    SkinCut{"remove", Edges(46, 0, 83, 33)},
};

// The strip image is a single 1 x 22 column, so this cut is the whole image that the stretched
// places spread across their width.
constexpr std::array kTitleStripCuts = {SkinCut{"first column", QRect(0, 0, 1, 22)}};
constexpr std::array kReservedHeaderCuts = {SkinCut{"shown rows", QRect(0, 0, 415, 15)}};

constexpr std::array kPlayerWhole = {SkinPlace{"player", "whole window", QRect(0, 0, 416, 181)}};
constexpr std::array kListButtonPlaces = {
    SkinPlace{"play list", "add button", QRect(8, 445, 36, 33), "add"},
    SkinPlace{"play list", "remove button", QRect(54, 445, 37, 33), "remove"},
};
// The play-list and video title strips differ only in width, 416 against 408.
constexpr std::array kTitleStripPlaces = {
    SkinPlace{"play list", "title strip", QRect(0, 0, 416, 22), {}, true},
    SkinPlace{"video", "title strip", QRect(0, 0, 408, 22), {}, true},
};
constexpr std::array kVideoTitleCentrePlaces = {
    SkinPlace{"video", "title centre", QRect(408 / 2 - 20, 0, 41, 22)}};
// 28 pixels in from the 416-wide window's right edge, x 388, so the 15-wide icon ends at column
// 402.
constexpr std::array kListClosePlaces = {SkinPlace{"play list", "close icon", QRect(416 - 28, 0, 15, 22)}};
// 16 pixels in from the right and bottom of a 408 x 346 video window, giving (392, 330), 12 x 12.
constexpr std::array kVideoGripPlaces = {SkinPlace{"video", "grip", QRect(408 - 16, 346 - 16, 12, 12)}};
// The bottom 36 rows of the 480-high play list, y 444 to 479.
constexpr std::array kListBottomPlaces = {
    SkinPlace{"play list", "bottom strip", QRect(0, 480 - 36, 416, 36), {}, true}};
constexpr std::array kSplashPlaces = {SkinPlace{"splash", "background", QRect(0, 0, 578, 294)}};
// At the start of the bar, x 14, the same left edge as the position fill.
constexpr std::array kPositionThumbPlaces = {
    SkinPlace{"player", "position thumb at the start", QRect(14, 113, 12, 13)}};
// Copied 416 wide at the bar's top and clipped to the bar (14..404).
constexpr std::array kPositionBarPlaces = {SkinPlace{"player", "position bar", QRect(0, 113, 416, 13)}};
// The position fill spans 390 - 12 = 378 columns from x 14, up to column 391, three rows below the
// bar's top at 113. The volume fill is 50 columns from x 260.
constexpr std::array kBarFillPlaces = {
    SkinPlace{"player", "position fill", QRect(14, 116, 390 - 12, 7), {}, true},
    SkinPlace{"player", "volume fill", QRect(260, 147, 50, 7), {}, true},
};
// Copied at the icon rectangle (8,0)-(28,22), wider than the image.
constexpr std::array kMenuIconPlaces = {
    SkinPlace{"player", "menu icon", Edges(8, 0, 28, 22)},
    SkinPlace{"play list", "menu icon", Edges(8, 0, 28, 22)},
};
constexpr std::array kSearchLabelPlaces = {SkinPlace{"play list", "search label", QRect(152, 480 - 24, 50, 14)}};
constexpr std::array kVolumeBarPlaces = {SkinPlace{"player", "volume slider", Edges(260, 144, 322, 156)}};
// Copied as 12 x 13 though the image is 12 x 12.
constexpr std::array kVolumeThumbPlaces = {SkinPlace{"player", "volume thumb at 0", QRect(260, 144, 12, 13)}};
// The audio strip covers 290..403, 114 x 11. The five lit 20 x 11 faces sit inside it: channels at
// 290, 312 and 334, tracks at 362 and 384.
constexpr std::array kChannelLeftPlaces = {SkinPlace{"player", "channel 1 button", Edges(312, 96, 332, 107)}};
constexpr std::array kChannelRightPlaces = {SkinPlace{"player", "channel 2 button", Edges(334, 96, 354, 107)}};
constexpr std::array kAudioStripPlaces = {SkinPlace{"player", "audio strip", Edges(290, 96, 404, 107)}};
constexpr std::array kChannelBothPlaces = {SkinPlace{"player", "channel 0 button", Edges(290, 96, 310, 107)}};
constexpr std::array kTrack0Places = {SkinPlace{"player", "track 0 button", Edges(362, 96, 382, 107)}};
constexpr std::array kTrack1Places = {SkinPlace{"player", "track 1 button", Edges(384, 96, 404, 107)}};
// Only the top 15 rows are copied.
constexpr std::array kReservedHeaderPlaces = {SkinPlace{"reserved list", "header", QRect(0, 0, 415, 15)}};
constexpr std::array kBadgePlaces = {SkinPlace{"player", "badge", QRect(257, 0, 28, 21)}};
constexpr std::array kSplashLogoPlaces = {SkinPlace{"splash", "logo", QRect(498, 100, 81, 64)}};
constexpr std::array kKeyDownPlaces = {SkinPlace{"player", "key-down button", Edges(12, 92, 36, 111)}};
constexpr std::array kKeyUpPlaces = {SkinPlace{"player", "key-up button", Edges(66, 92, 90, 111)}};
constexpr std::array kMelodyPlaces = {SkinPlace{"player", "melody toggle", Edges(102, 92, 126, 111)}};
// The pause faces take exactly the play button's cut rectangle, 45 x 46, so they are drawn where
// that face is.
constexpr std::array kPausePlaces = {SkinPlace{"player", "play/pause button", Edges(128, 125, 173, 171)}};
// Singer places are relative to the start of the lyric line's text, hence the negative x. The male
// icon spans -68..13, the female -69..13, and the duet -126..-4.
constexpr std::array kMalePlaces = {SkinPlace{"karaoke screen", "left of the line", QRect(-68, 10, 82, 63)}};
constexpr std::array kFemalePlaces = {SkinPlace{"karaoke screen", "left of the line", QRect(-69, 10, 83, 64)}};
constexpr std::array kDuetPlaces = {SkinPlace{"karaoke screen", "left of the line", QRect(-126, 10, 123, 62)}};

// Entries run in ascending id order. Only the splash logo and the three singer icons have alpha
// set. The spans view the arrays above, which live for the whole program.
const std::array kCatalog = {
    SkinImage{kSkinTrack1Face, {20, 11}, "audio track 2 face, lit", false, {}, kTrack1Places},
    SkinImage{kSkinPlayerNormal, {416, 181}, "player window, buttons up", false, kPlayerNormalCuts,
              kPlayerWhole},
    SkinImage{kSkinPlayerPressed, {416, 181}, "player window, buttons down", false, kPlayerButtons, {}},
    SkinImage{kSkinListButtonsNormal, {83, 33}, "play-list add and remove, up", false, kListButtonCuts,
              kListButtonPlaces},
    SkinImage{kSkinListButtonsPressed, {83, 33}, "play-list add and remove, down", false,
              kListButtonCuts, kListButtonPlaces},
    SkinImage{kSkinTitleStrip, {1, 22}, "title strip column", false, kTitleStripCuts, kTitleStripPlaces},
    SkinImage{kSkinVideoTitleCentre, {41, 22}, "video window title centre", false, {},
              kVideoTitleCentrePlaces},
    SkinImage{kSkinListClose, {15, 22}, "play-list close icon", false, {}, kListClosePlaces},
    SkinImage{kSkinVideoGrip, {12, 12}, "video window resize grip", false, {}, kVideoGripPlaces},
    SkinImage{kSkinListBottomStrip, {1, 36}, "play-list bottom strip column", false, {},
              kListBottomPlaces},
    SkinImage{kSkinSplashBackground, {578, 294}, "splash and about background", false, {}, kSplashPlaces},
    SkinImage{kSkinPositionThumb, {12, 13}, "position thumb", false, {}, kPositionThumbPlaces},
    SkinImage{kSkinPositionBar, {416, 13}, "position bar", false, {}, kPositionBarPlaces},
    SkinImage{kSkinBarFill, {1, 7}, "bar fill column", false, {}, kBarFillPlaces},
    SkinImage{kSkinMenuIcon, {15, 22}, "menu icon", false, {}, kMenuIconPlaces},
    SkinImage{kSkinSearchLabel, {50, 14}, "search label", false, {}, kSearchLabelPlaces},
    SkinImage{kSkinVolumeBar, {62, 12}, "volume bar", false, {}, kVolumeBarPlaces},
    SkinImage{kSkinVolumeThumb, {12, 12}, "volume thumb", false, {}, kVolumeThumbPlaces},
    SkinImage{kSkinChannelLeftFace, {20, 11}, "left channel face, lit", false, {}, kChannelLeftPlaces},
    SkinImage{kSkinChannelRightFace, {20, 11}, "right channel face, lit", false, {}, kChannelRightPlaces},
    SkinImage{kSkinAudioStrip, {114, 11}, "audio channel and track strip", false, {}, kAudioStripPlaces},
    SkinImage{kSkinChannelBothFace, {20, 11}, "both channels face, lit", false, {}, kChannelBothPlaces},
    SkinImage{kSkinTrack0Face, {20, 11}, "audio track 1 face, lit", false, {}, kTrack0Places},
    SkinImage{kSkinReservedOn, {415, 17}, "reserved-list header, mode on", false, kReservedHeaderCuts,
              kReservedHeaderPlaces},
    SkinImage{kSkinReservedOff, {415, 17}, "reserved-list header, mode off", false, kReservedHeaderCuts,
              kReservedHeaderPlaces},
    SkinImage{kSkinBadge, {28, 21}, "player badge", false, {}, kBadgePlaces},
    SkinImage{kSkinSplashLogo, {81, 64}, "splash logo", true, {}, kSplashLogoPlaces},
    SkinImage{kSkinKeyDown, {24, 19}, "key down", false, {}, kKeyDownPlaces},
    SkinImage{kSkinKeyUp, {24, 19}, "key up", false, {}, kKeyUpPlaces},
    SkinImage{kSkinMelody0, {24, 19}, "melody, every channel at full level", false, {}, kMelodyPlaces},
    SkinImage{kSkinMelody1, {24, 19}, "melody, channel levels applied", false, {}, kMelodyPlaces},
    SkinImage{kSkinSingerMale, {82, 63}, "male singer icon", true, {}, kMalePlaces},
    SkinImage{kSkinSingerFemale, {83, 64}, "female singer icon", true, {}, kFemalePlaces},
    SkinImage{kSkinSingerDuet, {123, 62}, "duet singer icon", true, {}, kDuetPlaces},
    SkinImage{kSkinPauseNormal, {45, 46}, "pause face, up", false, {}, kPausePlaces},
    SkinImage{kSkinPausePressed, {45, 46}, "pause face, down", false, {}, kPausePlaces},
};

}  // namespace

std::span<const SkinImage> SkinCatalog()
{
    return kCatalog;
}

// A linear scan over the table; any id not in it gives null.
const SkinImage* FindSkin(int id)
{
    const auto found = std::find_if(kCatalog.begin(), kCatalog.end(),
                                    [id](const SkinImage& image) { return image.id == id; });
    return found == kCatalog.end() ? nullptr : &*found;
}

QString SkinResourcePath(int id)
{
    // The id is written in decimal, so 133 gives ":/skin/133.png".
    return QStringLiteral(":/skin/%1.png").arg(id);
}

QPixmap SkinPixmap(int id)
{
    // A resource that cannot be loaded gives a null pixmap.
    return QPixmap(SkinResourcePath(id));
}

QRect SkinCutRect(int id, std::string_view name)
{
    // Unknown ids and unknown names both give a default QRect, which is empty. When names repeat,
    // the first matching cut wins.
    const SkinImage* image = FindSkin(id);
    if (!image)
        return {};
    for (const SkinCut& cut : image->cuts)
        if (cut.name == name)
            return cut.rect;
    return {};
}
