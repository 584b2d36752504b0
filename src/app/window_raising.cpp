#include "app/window_raising.h"

#include "app/main_frame.h"

void RaiseProgramWindows(CMainFrame& frame)
{
    QWidget* player = frame.playerWindow();
    // Its companions hid when it was minimised and come back with it.
    if (player && (player->windowState() & Qt::WindowMinimized))
        player->showNormal();
    // From the bottom up, in the order the video window keeps them above it.
    for (QWidget* window : {frame.videoWindow(), frame.playListWindow(), player, frame.reservedListWindow()}) {
        if (window && window->isVisible())
            window->raise();
    }
    if (player && player->isVisible())
        player->activateWindow();
}
