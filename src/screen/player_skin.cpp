/*
 * Builds a PlayerSkin by loading each field's image through SkinPixmap under its catalog id,
 * filling the array fields in the index order that FaceAt lookups use.
 */
#include "screen/player_skin.h"

#include "screen/skin_catalog.h"

PlayerSkin LoadPlayerSkin()
{
    PlayerSkin skin;
    skin.normal = SkinPixmap(kSkinPlayerNormal);
    skin.pressed = SkinPixmap(kSkinPlayerPressed);
    skin.badge = SkinPixmap(kSkinBadge);
    skin.menuIcon = SkinPixmap(kSkinMenuIcon);
    skin.positionThumb = SkinPixmap(kSkinPositionThumb);
    skin.positionBar = SkinPixmap(kSkinPositionBar);
    skin.barFill = SkinPixmap(kSkinBarFill);
    skin.volumeThumb = SkinPixmap(kSkinVolumeThumb);
    skin.volumeBar = SkinPixmap(kSkinVolumeBar);
    // Index 0 and 1 are the melody states.
    skin.melody = {SkinPixmap(kSkinMelody0), SkinPixmap(kSkinMelody1)};
    skin.keyDown = SkinPixmap(kSkinKeyDown);
    skin.keyUp = SkinPixmap(kSkinKeyUp);
    skin.audioStrip = SkinPixmap(kSkinAudioStrip);
    // Index order both, left, right matches the channel numbers 0, 1 and 2 used by
    // SetAudioChannel.
    skin.channels = {SkinPixmap(kSkinChannelBothFace), SkinPixmap(kSkinChannelLeftFace), SkinPixmap(kSkinChannelRightFace)};
    skin.tracks = {SkinPixmap(kSkinTrack0Face), SkinPixmap(kSkinTrack1Face)};
    skin.pauseNormal = SkinPixmap(kSkinPauseNormal);
    skin.pausePressed = SkinPixmap(kSkinPausePressed);
    return skin;
}
