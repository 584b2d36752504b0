#pragma once

#include "app/setup_command.h"

class CMainFrame;

// What the setup command changes in the running program, over the frame's
// karaoke screen, its playback side and its MIDI DVD reader. Before the
// playback side exists, only the settings change.
class FrameSetupTarget : public SetupTarget {
public:
    explicit FrameSetupTarget(CMainFrame& frame) : frame_(frame) {}

    ScreenLyricStyle ScreenStyle() const override;
    void SetScreenFontName(const QString& face) override;
    void SetScreenColors(std::uint32_t male, std::uint32_t female, std::uint32_t duet) override;
    void SetUseVideoMP3G(bool on) override;
    void DetectMidiDvdLayout(const std::filesystem::path& dataFile) override;
    void ApplyAudioTrack() override;
    void ApplyAudioChannel() override;
    void ApplyCodePage(int codePageChoice) override;
    void RestartBackground() override;

private:
    CMainFrame& frame_;
};
