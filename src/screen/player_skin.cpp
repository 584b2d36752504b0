#include "screen/player_skin.h"

#include <QString>

namespace {

QPixmap Skin(int id)
{
    return QPixmap(QStringLiteral(":/skin/%1.png").arg(id));
}

}  // namespace

PlayerSkin LoadPlayerSkin()
{
    PlayerSkin skin;
    skin.normal = Skin(133);
    skin.pressed = Skin(134);
    skin.badge = Skin(189);
    skin.menuIcon = Skin(170);
    skin.positionThumb = Skin(162);
    skin.positionBar = Skin(163);
    skin.barFill = Skin(165);
    skin.volumeThumb = Skin(175);
    skin.volumeBar = Skin(174);
    skin.melody = {Skin(194), Skin(195)};
    skin.keyDown = Skin(192);
    skin.keyUp = Skin(193);
    skin.audioStrip = Skin(178);
    skin.channels = {Skin(179), Skin(176), Skin(177)};
    skin.tracks = {Skin(180), Skin(102)};
    skin.pauseNormal = Skin(202);
    skin.pausePressed = Skin(203);
    return skin;
}
