#pragma once

#include "app/frame_environment.h"

#include <functional>
#include <memory>

class CMainFrame;
class Dialogs;

// The application object: makes the hidden main frame and runs its creation,
// tells the user when that fails, runs the event loop and ends the program
// once the frame has closed.
class CSonadriApp {
public:
    // The exit code of a program whose creation failed.
    static constexpr int kCreationFailed = 1;

    explicit CSonadriApp(Dialogs& dialogs, FrameEnvironment environment = SystemFrameEnvironment());
    ~CSonadriApp();
    CSonadriApp(const CSonadriApp&) = delete;
    CSonadriApp& operator=(const CSonadriApp&) = delete;

    // The frame, to fill its hooks before InitInstance; null after ExitInstance.
    CMainFrame* mainFrame() const { return frame_.get(); }
    // Runs once the whole creation sequence has run.
    void SetWhenCreated(std::function<void()> whenCreated) { whenCreated_ = std::move(whenCreated); }

    // Start-up: the frame's creation, then the frame parked off-screen, never
    // shown. False when creation failed: the user has been told, and nothing
    // that was made is left.
    bool InitInstance();
    // Destroys the frame and returns `exitCode`.
    int ExitInstance(int exitCode);
    // InitInstance, the event loop until the frame closes, ExitInstance: the
    // program's exit code (kCreationFailed when creation failed).
    int Run();

    // Keeps the hidden frame on top or not, following the player window.
    void SetMainTopMost(bool topMost);

private:
    Dialogs& dialogs_;
    std::unique_ptr<CMainFrame> frame_;
    std::function<void()> whenCreated_;
};
