/*
 * FrameSetupTarget carries out the setup command's changes without holding the playback side. Each
 * call looks up the frame's playback side, and its screen, afresh. Every call does nothing while
 * they are missing, except the MIDI DVD layout, which goes to the frame's own reader. It can
 * therefore be made and used before the playback side is installed, or after that side is gone.
 */
#include "app/frame_setup_target.h"

#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "screen/karaoke_screen.h"

namespace {

// Null when either the playback side or its screen is missing.
CKaraokeScreen* Screen(const CMainFrame& frame)
{
    const FramePlayback* playback = frame.playback();
    return playback ? playback->screen() : nullptr;
}

}  // namespace

ScreenLyricStyle FrameSetupTarget::ScreenStyle() const
{
    ScreenLyricStyle style;
    // Without a screen the style stays default-constructed; no start-up settings are read in its
    // place.
    if (const CKaraokeScreen* screen = Screen(frame_)) {
        style.fontFace = screen->FontName();
        style.maleColor = screen->MaleColor();
        style.femaleColor = screen->FemaleColor();
        style.duetColor = screen->DuetColor();
        style.shadow = screen->HasShadow();
    }
    return style;
}

void FrameSetupTarget::SetScreenFontName(const QString& face)
{
    if (CKaraokeScreen* screen = Screen(frame_))
        screen->SetFontName(face);
}

void FrameSetupTarget::SetScreenColors(std::uint32_t male, std::uint32_t female, std::uint32_t duet)
{
    if (CKaraokeScreen* screen = Screen(frame_))
        screen->SetLyricColors(male, female, duet);
}

void FrameSetupTarget::SetUseVideoMP3G(bool on)
{
    if (CKaraokeScreen* screen = Screen(frame_))
        screen->SetUseVideoMP3G(on);
}

// The reader belongs to the frame itself, so no check is needed.
void FrameSetupTarget::DetectMidiDvdLayout(const std::filesystem::path& dataFile)
{
    frame_.midiDvdReader().DetectLayout(dataFile);
}

void FrameSetupTarget::ApplyAudioTrack()
{
    // Looked up on each call, so a playback side installed later is picked up.
    if (FramePlayback* playback = frame_.playback())
        playback->sound().ApplyAudioTrack();
}

void FrameSetupTarget::ApplyAudioChannel()
{
    if (FramePlayback* playback = frame_.playback())
        playback->sound().ApplyAudioChannel();
}

void FrameSetupTarget::ApplyCodePage(int codePageChoice)
{
    if (FramePlayback* playback = frame_.playback())
        playback->opener().ApplyCodePage(codePageChoice);
}

void FrameSetupTarget::RestartBackground()
{
    if (FramePlayback* playback = frame_.playback())
        playback->opener().RestartBackground();
}
