/*
 * FrameSetup carries out the setup sheet's changes on the running program. It forwards each
 * SetupTarget call to the playback side's karaoke screen, sound or opener, or to the frame's MIDI
 * DVD reader. It owns a SetupCommand built over the frame's settings and profile, with itself as
 * that command's target. The screen changes do nothing while the playback side has no screen.
 * InstallSetup makes one only once the playback side exists.
 */
#include "app/frame_setup.h"

#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "screen/karaoke_screen.h"

// command_ is declared after frame_ and playback_, so both are bound before the command receives
// *this.
FrameSetup::FrameSetup(CMainFrame& frame, FramePlayback& playback, Dialogs& dialogs)
    : frame_(frame),
      playback_(playback),
      command_(frame.settings(), frame.profile(), dialogs, *this)
{
}

ScreenLyricStyle FrameSetup::ScreenStyle() const
{
    ScreenLyricStyle style;
    // The screen may not exist yet, so every screen call checks for it.
    if (const CKaraokeScreen* screen = playback_.screen()) {
        style.fontFace = screen->FontName();
        style.maleColor = screen->MaleColor();
        style.femaleColor = screen->FemaleColor();
        style.duetColor = screen->DuetColor();
        style.shadow = screen->HasShadow();
    } else {
        // Before the screen exists the settings read at start-up stand for it.
        const ScreenTextSettings& text = frame_.screenSettings();
        style.fontFace = text.DefaultFontName;
        style.maleColor = text.LyricColorMale;
        style.femaleColor = text.LyricColorFemale;
        style.duetColor = text.LyricColorDuet;
        style.shadow = text.HasShadow;
    }
    return style;
}

void FrameSetup::SetScreenFontName(const QString& face)
{
    // Without a screen the new face reaches no renderer here.
    if (CKaraokeScreen* screen = playback_.screen())
        screen->SetFontName(face);
}

void FrameSetup::SetScreenColors(std::uint32_t male, std::uint32_t female, std::uint32_t duet)
{
    if (CKaraokeScreen* screen = playback_.screen())
        screen->SetLyricColors(male, female, duet);
}

void FrameSetup::SetUseVideoMP3G(bool on)
{
    if (CKaraokeScreen* screen = playback_.screen())
        screen->SetUseVideoMP3G(on);
}

void FrameSetup::DetectMidiDvdLayout(const std::filesystem::path& dataFile)
{
    frame_.midiDvdReader().DetectLayout(dataFile);
}

void FrameSetup::ApplyAudioTrack()
{
    playback_.sound().ApplyAudioTrack();
}

void FrameSetup::ApplyAudioChannel()
{
    playback_.sound().ApplyAudioChannel();
}

void FrameSetup::ApplyCodePage(int codePageChoice)
{
    playback_.opener().ApplyCodePage(codePageChoice);
}

void FrameSetup::RestartBackground()
{
    playback_.opener().RestartBackground();
}

// SetSetup hands the part to the frame's adopted parts, which the shut-down releases first.
void InstallSetup(CMainFrame& frame, Dialogs& dialogs)
{
    // Without a playback side no FrameSetup is made, and the frame's setup() keeps its earlier
    // value.
    if (FramePlayback* playback = frame.playback())
        frame.SetSetup(std::make_unique<FrameSetup>(frame, *playback, dialogs));
}
