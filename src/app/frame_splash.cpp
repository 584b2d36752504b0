/*
 * Fills the frame's createSplash hook with a maker that shows a new splash window, its status text
 * empty.
 */
#include "app/frame_splash.h"

#include "app/frame_hooks.h"
#include "screen/splash_window.h"

void InstallSplash(FrameHooks& hooks)
{
    hooks.createSplash = []() -> std::unique_ptr<QWidget> {
        auto splash = std::make_unique<CSplashDlg>();
        splash->show();
        splash->SetStatusText(QString());
        return splash;
    };
}
