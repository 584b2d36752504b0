// The player window's menu and the commands that touch every window: exit,
// always-on-top and minimise.
#include "screen/player_window_dlg.h"

#include "platform/dialogs.h"
#include "screen/karaoke_screen_state.h"
#include "screen/player_commands.h"
#include "screen/video_window.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPointer>

namespace {

struct MenuItem {
    int id;  // 0: a separator
    const char* text;
};

constexpr MenuItem kMenuItems[] = {
    {kMenuAbout, "Về Phần Mềm Sonadri..."},
    {0, nullptr},
    {kMenuCheckUpdate, "Kiểm Tra Cập Nhật"},
    {kMenuHelp, "Hỏi"},
    {kMenuSetup, "Cài Đặt..."},
    {kMenuAlwaysOnTop, "Luôn ở Trên"},
    {0, nullptr},
    {kMenuExit, "Thoát"},
};

// The windows the player's window-wide commands act on, the player first.
std::vector<QWidget*> AllWindows(QWidget* player, const PlayerCompanions& companions)
{
    std::vector<QWidget*> windows{player};
    for (QWidget* other : {companions.reservedList, companions.playList, static_cast<QWidget*>(companions.video)})
        if (other)
            windows.push_back(other);
    return windows;
}

}  // namespace

std::unique_ptr<QMenu> BuildPlayerMenu(bool alwaysOnTop, QWidget* parent)
{
    auto menu = std::make_unique<QMenu>(parent);
    for (const MenuItem& item : kMenuItems) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        if (item.id == kMenuAlwaysOnTop) {
            action->setCheckable(true);
            action->setChecked(alwaysOnTop);
        }
    }
    return menu;
}

int RunPlayerMenu(QMenu& menu, QPoint at)
{
    const QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

void CPlayerDlg::ShowContextMenu()
{
    // The program may close while the menu is open (a signal, the media
    // player's Quit): the window and its menu are gone when it returns.
    const QPointer<CPlayerDlg> alive(this);
    const QPointer<QMenu> menu = BuildPlayerMenu(alwaysOnTop_, this).release();
    const MenuRunner run = menuRunner_;
    const int id = run(*menu, QCursor::pos());
    if (!alive)
        return;
    delete menu;
    // The command arrives after the menu has closed, as a posted command.
    if (id != 0)
        QMetaObject::invokeMethod(this, [this, id] { OnMenuCommand(id); }, Qt::QueuedConnection);
}

void CPlayerDlg::OnMenuCommand(int id)
{
    switch (id) {
    case kMenuAbout: OnAbout(); break;
    case kMenuCheckUpdate: OnCheckUpdate(); break;
    case kMenuHelp: OnHelp(); break;
    case kMenuSetup: OnSetup(); break;
    case kMenuAlwaysOnTop: OnAlwaysOnTop(); break;
    case kMenuExit: OnExit(); break;
    default: break;
    }
}

void CPlayerDlg::OnAbout()
{
    commands_.OnAbout(this);
}

void CPlayerDlg::OnCheckUpdate()
{
    commands_.OnCheckUpdate(this);
}

void CPlayerDlg::OnHelp()
{
    commands_.OnHelp();
}

void CPlayerDlg::OnAlwaysOnTop()
{
    alwaysOnTop_ = !alwaysOnTop_;
    commands_.SetMainTopMost(alwaysOnTop_);
    // A changed hint takes effect when a window is shown; a hidden window
    // keeps it for when it shows.
    for (QWidget* window : AllWindows(this, commands_.Companions())) {
        const bool visible = window->isVisible();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, alwaysOnTop_);
        if (visible)
            window->show();
    }
}

void CPlayerDlg::OnExit()
{
    if (commands_.ScreenState() != kScreenIdle) {
        const QPointer<CPlayerDlg> alive(this);
        const bool yes = dialogs_.AskYesNo(this, kExitQuestion, Dialogs::Icon::Question, false);
        // Closed meanwhile by other means: nothing is left to stop.
        if (!alive || !yes)
            return;
    }
    commands_.StopAudio();
    commands_.StopVideo();
    commands_.CloseProgram();
}

void CPlayerDlg::OnMinimise()
{
    hiddenWhileMinimised_.clear();
    const std::vector<QWidget*> windows = AllWindows(this, commands_.Companions());
    for (auto other = windows.begin() + 1; other != windows.end(); ++other) {
        if ((*other)->isVisible()) {
            hiddenWhileMinimised_.emplace_back(*other);
            (*other)->hide();
        }
    }
    showMinimized();
}

void CPlayerDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized))
        RestoreHiddenWindows();
    QWidget::changeEvent(event);
}

void CPlayerDlg::RestoreHiddenWindows()
{
    for (const QPointer<QWidget>& window : hiddenWhileMinimised_)
        if (window)
            window->show();
    hiddenWhileMinimised_.clear();
}
