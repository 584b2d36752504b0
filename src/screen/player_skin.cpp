#include "screen/player_skin.h"

#include "screen/skin_catalog.h"

namespace {

QPixmap Skin(SkinId id)
{
    return QPixmap(SkinResourcePath(id));
}

}  // namespace

PlayerSkin LoadPlayerSkin()
{
    PlayerSkin skin;
    skin.normal = Skin(kSkinPlayerNormal);
    skin.pressed = Skin(kSkinPlayerPressed);
    skin.badge = Skin(kSkinBadge);
    skin.menuIcon = Skin(kSkinMenuIcon);
    skin.positionThumb = Skin(kSkinPositionThumb);
    skin.positionBar = Skin(kSkinPositionBar);
    skin.barFill = Skin(kSkinBarFill);
    skin.volumeThumb = Skin(kSkinVolumeThumb);
    skin.volumeBar = Skin(kSkinVolumeBar);
    skin.melody = {Skin(kSkinMelody0), Skin(kSkinMelody1)};
    skin.keyDown = Skin(kSkinKeyDown);
    skin.keyUp = Skin(kSkinKeyUp);
    skin.audioStrip = Skin(kSkinAudioStrip);
    skin.channels = {Skin(kSkinChannelBothFace), Skin(kSkinChannelLeftFace), Skin(kSkinChannelRightFace)};
    skin.tracks = {Skin(kSkinTrack0Face), Skin(kSkinTrack1Face)};
    skin.pauseNormal = Skin(kSkinPauseNormal);
    skin.pausePressed = Skin(kSkinPausePressed);
    return skin;
}
