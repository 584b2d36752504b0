#pragma once

#include "control/reserved_queue.h"
#include "lists/list_window_hosts.h"
#include "lists/play_list.h"

#include <QPointer>

#include <functional>
#include <memory>

class CMainFrame;
class Desktop;
class Dialogs;
class FramePlayback;
class PlayListDlg;
class QPoint;
class QWidget;
class ReservedListDlg;
class SongListModel;

// The list side of the main frame: the reserved-list window (creation step
// 8) with the reserved-song queue kept in its rows, the play list and its
// window (step 9) with its default list (step 18), and what both windows ask
// of the program. The rest of the program reaches the queue, the play list
// and the reserved list through it.
class FrameLists final : public PlayListHost, public ReservedListHost {
public:
    // Everything passed in outlives the lists; without a desktop the
    // program's own is used.
    FrameLists(CMainFrame& frame, FramePlayback& playback, Dialogs& dialogs, Desktop* desktop = nullptr);
    ~FrameLists() override;
    FrameLists(const FrameLists&) = delete;
    FrameLists& operator=(const FrameLists&) = delete;

    // The reserved-song queue; it queues nothing until step 8 made the
    // reserved list.
    SongReservations& reservations() { return queue_; }
    ReservedQueue& queue() { return queue_; }

    // The play list: its rows, current row and search, and the next and
    // previous rows; it plays its rows through PlayFile.
    PlayList& list() { return list_; }

    // The windows; null before their creation steps and after the shut-down.
    PlayListDlg* playList() const;
    ReservedListDlg* reservedList() const;
    // The play list's main rows; their current row is the play list's song.
    SongListModel* playListRows() { return &list_.rows(); }
    // The queue's rows, row 0 next.
    SongListModel* reservedRows() const;

    // The player window's open command over `owner`: the play list is
    // filled with the songs chosen and its first one plays. False when
    // cancelled or when there is no play list.
    bool OpenSongFile(QWidget* owner);
    // The reserved list follows the player window whose top-left corner
    // moved to `player`.
    void FollowPlayer(const QPoint& player);
    // Run when the play list is hidden from its close spot, for the player
    // window's play-list switch; the player window is repainted either way.
    std::function<void()> playListHidden;

    // PlayListHost
    void SetSongTitle(const QString& title) override;
    void PlayFile(const QString& path) override;
    void ReserveNumberedSong(const QString& path, int number, bool atTop) override;
    QString ProgramFolder() const override;
    std::optional<QRect> PlayerWindowRect() const override;
    void PlayListHidden() override;

    // ReservedListHost
    void ShowReservedOnScreen() override;
    void ClearPlayListCurrentItem() override;
    void RepaintPlayList() override;

private:
    class Screen;
    void InstallHooks();
    void DefaultPlayList(const QString& file, bool load);

    CMainFrame& frame_;
    FramePlayback& playback_;
    Dialogs& dialogs_;
    std::unique_ptr<Desktop> ownDesktop_;
    Desktop& desktop_;
    std::unique_ptr<Screen> screen_;
    ReservedQueue queue_;
    PlayList list_;
    QPointer<PlayListDlg> playList_;
    QPointer<ReservedListDlg> reservedList_;
};

// Makes the frame's list side over `playback` and the program's own desktop
// and fills its hooks; returns it (the frame holds it).
FrameLists& InstallLists(CMainFrame& frame, FramePlayback& playback, Dialogs& dialogs);
// The same over `desktop`, which outlives the frame.
FrameLists& InstallLists(CMainFrame& frame, FramePlayback& playback, Dialogs& dialogs, Desktop& desktop);
