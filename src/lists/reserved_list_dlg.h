#pragma once

#include "lists/popup_menus.h"
#include "lists/song_list_model.h"

#include <QPixmap>
#include <QWidget>

#include <memory>

class CSkinListCtrl;
class Dialogs;
class Profile;
class ReservedListHost;
struct AppSettings;

// The reserved-list window: a strip under the player window whose list is
// the reserved-song queue (row 0 plays next). Its title strip shows whether
// the reserved-song mode is on; a double-click in the strip's middle
// switches the mode, opening or folding the window. A right-click on the
// queue offers to move a song to the top or to delete it.
class ReservedListDlg : public QWidget {
    Q_OBJECT

public:
    enum Command { kMoveToTop = 1134, kDeleteSelected = 1135 };
    // Below the player window's top-left corner by this much.
    static constexpr int kBelowPlayer = 180;

    // Made hidden, open or folded as the mode is; its owner places it and
    // shows it. Everything passed in outlives it.
    ReservedListDlg(ReservedListHost& host, AppSettings& settings, Profile& profile, Dialogs& dialogs,
                    QWidget* parent = nullptr);
    ~ReservedListDlg() override;

    // The queue, which the program reads and changes directly.
    SongListModel& queue() { return queue_; }
    CSkinListCtrl& queueList() { return *list_; }

    // The header images: mode on, mode off (415x17; the top 15 rows show).
    void SetHeaders(const QPixmap& modeOn, const QPixmap& modeOff);
    // Replaces the popup menus (tests); not owned.
    void SetPopupMenus(PopupMenus* menus);

    // Moves the window under the player window whose top-left corner is `player`.
    void FollowPlayer(const QPoint& player);

    // What the window's mouse input does.
    void OnLButtonDblClk(const QPoint& at);
    void OnRClickList();
    void OnCommand(int id);
    void OnMoveToTop();
    void OnDeleteSelected();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool ModeOn() const;
    void SetStripHeight(int height);
    void TurnModeOff();

    ReservedListHost& host_;
    AppSettings& settings_;
    Profile& profile_;
    Dialogs& dialogs_;
    std::unique_ptr<PopupMenus> ownMenus_;
    PopupMenus* menus_;
    SongListModel queue_;
    CSkinListCtrl* list_;
    QPixmap headerOn_;
    QPixmap headerOff_;
};
