#pragma once

#include "app/setup_command.h"

#include <memory>

class CMainFrame;
class Dialogs;
class FramePlayback;
class QWidget;

// The setup command as the running program answers it: the karaoke screen's
// style, the players' channel and track, the lyric code page, the background
// and the MIDI DVD reader change at once when the sheet is confirmed.
class FrameSetup : public SetupTarget {
public:
    FrameSetup(CMainFrame& frame, FramePlayback& playback, Dialogs& dialogs);

    // The player window's setup button and menu item.
    bool RunSetup(QWidget* owner) { return command_.OnSetup(owner); }
    SetupCommand& command() { return command_; }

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
    FramePlayback& playback_;
    SetupCommand command_;
};

// Makes the frame's setup command; needs the playback side.
void InstallSetup(CMainFrame& frame, Dialogs& dialogs);
