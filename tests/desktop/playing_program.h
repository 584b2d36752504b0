#pragma once

// The real main frame in the test process, on the test X server and the test
// sound server, with its own settings, folders and program media (a plain
// coloured background video, an applause and the build's Flash runtime),
// playing songs made by the test.

#include "pointer_and_screen.h"

#include "app/frame_environment.h"
#include "app/frame_parts.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "platform/profile.h"
#include "screen/karaoke_screen.h"
#include "screen/video_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

// The background video's colour, which shows wherever the screen is clear.
inline constexpr QRgb kBackgroundColour = 0xFF286428;  // RGB(40,100,40)

class PlayingProgram {
public:
    PlayingProgram();
    ~PlayingProgram();

    // Whether the program's own media could be made.
    bool ready() const { return ready_; }
    // A setting of section "Setup" for the next Start.
    void WriteSetting(const char* key, int value);

    // Makes the frame and runs its creation; true once it has run.
    // `beforeCreate` may fill more of the frame's hooks (other windows).
    bool Start(const std::function<void(FrameHooks&)>& beforeCreate = {});
    // Ends the program as the user's exit does (each window saves its place).
    void Stop() { frame_.reset(); }
    // The settings file the program reads and writes.
    QString settingsPath() const;

    CMainFrame& frame() { return *frame_; }
    // The dialogs the program shows, answered by the test.
    ScriptedDialogs& dialogs() { return dialogs_; }
    // Shows `dialogs` instead (Qt's own, for tests of the dialogs); before Start.
    void UseDialogs(Dialogs& dialogs) { shownDialogs_ = &dialogs; }
    FramePlayback& playback() { return *frame_->playback(); }
    CVideoDlg& video() { return *playback().videoWindow(); }
    CKaraokeScreen& screen() { return *playback().screen(); }
    // Where the test keeps its songs.
    std::filesystem::path songs() const { return home_.path() / "songs"; }
    // The program's own folder (video.mpg, applause.mp3).
    std::filesystem::path programFolder() const { return home_.path() / "program"; }

    // The song time of the engine of the current kind, in ms.
    long Position();
    // Runs the event loop until the song has played to `ms` of its time;
    // false after `bound`.
    bool PlayTo(long ms, std::chrono::milliseconds bound = std::chrono::seconds(20));
    // Runs the event loop until `done`; false after `bound`.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds bound = std::chrono::seconds(20));

    // What the X server shows over the video picture, also written as
    // screenshots/<name>.png beside the test program.
    QImage GrabPicture(const char* name);

private:
    TempDir home_;
    ScriptedDialogs dialogs_;
    Dialogs* shownDialogs_ = &dialogs_;
    std::unique_ptr<CMainFrame> frame_;
    bool ready_ = false;
};

// The colours the screen draws a line in: the unsung line's light fill, the
// male singer's blue (COLORREF 0xEE0000) of the sung part.
bool IsLight(QRgb pixel);
bool IsSungBlue(QRgb pixel);
// Near `colour` in each channel.
bool IsNear(QRgb pixel, QRgb colour, int tolerance = 40);
