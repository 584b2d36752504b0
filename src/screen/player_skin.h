#pragma once

#include <QPixmap>

#include <array>

// The skin images the player window is painted from. A missing image is a
// null pixmap and is not drawn.
struct PlayerSkin {
    QPixmap normal;          // 133: the whole window, buttons up
    QPixmap pressed;         // 134: the whole window, buttons down
    QPixmap badge;           // 189
    QPixmap menuIcon;        // 170
    QPixmap positionThumb;   // 162
    QPixmap positionBar;     // 163, 416 wide
    QPixmap barFill;         // 165, one column stretched along both bars
    QPixmap volumeThumb;     // 175
    QPixmap volumeBar;       // 174
    std::array<QPixmap, 2> melody;   // 194, 195: by melody state
    QPixmap keyDown;         // 192
    QPixmap keyUp;           // 193
    QPixmap audioStrip;      // 178
    std::array<QPixmap, 3> channels;  // 179, 176, 177: both, left, right lit
    std::array<QPixmap, 2> tracks;    // 180, 102: track 1, track 2 lit
    QPixmap pauseNormal;     // 202
    QPixmap pausePressed;    // 203
};

// The program's skin, from ":/skin/<id>.png".
PlayerSkin LoadPlayerSkin();

// The face of `faces` at `index`; a null pixmap for an index it has none for.
template <std::size_t N>
const QPixmap& FaceAt(const std::array<QPixmap, N>& faces, int index)
{
    static const QPixmap none;
    return index >= 0 && index < static_cast<int>(N) ? faces[static_cast<std::size_t>(index)] : none;
}
