/*
 * Builds the main frame's list side: the reserved-song queue, the play list, and the creation
 * hooks that make their windows at steps 8 and 9 and load the default list at step 18. FrameLists
 * implements both windows' host interfaces, so those windows call back through it into the frame
 * and the playback side. The windows are held as QPointer, so accessors and forwarders return null
 * or do nothing before the windows exist or after Qt deletes them. The nested Screen adapter lets
 * the queue write to the karaoke screen only while the frame has one.
 */
#include "app/frame_lists.h"

#include "app/frame_hooks.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "lists/open_song_file.h"
#include "lists/play_list_dlg.h"
#include "lists/reserved_list_dlg.h"
#include "lists/skin_list_ctrl.h"
#include "platform/desktop.h"
#include "screen/karaoke_screen.h"

#include <QFile>

// The karaoke screen's queue fields; nothing before the screen is made or
// once the shut-down destroyed it.
class FrameLists::Screen final : public ReservedScreen {
public:
    Screen(CMainFrame& frame, FramePlayback& playback) : frame_(frame), playback_(playback) {}

    void SetQueueCount(int count) override
    {
        if (CKaraokeScreen* screen = Get())
            screen->SetQueueCount(count);
    }
    void SetQueuedNumbers(const QString& numbers) override
    {
        if (CKaraokeScreen* screen = Get())
            screen->SetQueuedNumbers(numbers);
    }
    void SetNextSongTitle(const QString& title) override
    {
        if (CKaraokeScreen* screen = Get())
            screen->SetNextSongTitle(title);
    }

private:
    // The frame's karaokeScreen check gates the playback side's pointer, so a screen the shut-down
    // destroyed is not reached.
    CKaraokeScreen* Get() const { return frame_.karaokeScreen() ? playback_.screen() : nullptr; }

    CMainFrame& frame_;
    FramePlayback& playback_;
};

// Member order matters: desktop_ binds to ownDesktop_, which is declared and built before it, and
// queue_ takes *screen_, which is declared before queue_.
FrameLists::FrameLists(CMainFrame& frame, FramePlayback& playback, Dialogs& dialogs, Desktop* desktop)
    : frame_(frame),
      playback_(playback),
      dialogs_(dialogs),
      ownDesktop_(desktop ? nullptr : std::make_unique<SystemDesktop>()),
      desktop_(desktop ? *desktop : *ownDesktop_),
      screen_(std::make_unique<Screen>(frame, playback)),
      queue_(playback.context(), playback.opener(), *screen_),
      list_(*this, frame.settings())
{
    InstallHooks();
}

FrameLists::~FrameLists() = default;

void FrameLists::InstallHooks()
{
    FrameHooks& hooks = frame_.hooks();

    // The queue gets the new window's rows here; before this step it has no rows to hold
    // reservations.
    hooks.createReservedListWindow = [this](const WindowPositions&) -> std::unique_ptr<QWidget> {
        auto window =
            std::make_unique<ReservedListDlg>(*this, frame_.settings(), frame_.profile(), dialogs_);
        // The raw pointer is taken before the window passes to the frame; the QPointer member
        // turns null once Qt deletes the window.
        reservedList_ = window.get();
        queue_.SetRows(&window->queue());
        return window;
    };

    hooks.createPlayListWindow = [this](const WindowPositions&) -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<PlayListDlg>(list_, *this, frame_.settings(), frame_.profile(),
                                                    dialogs_, desktop_);
        playList_ = window.get();
        return window;
    };

    hooks.defaultPlayList = [this](const QString& file, bool load) { DefaultPlayList(file, load); };
}

void FrameLists::DefaultPlayList(const QString& file, bool load)
{
    // If step 9 made no play list, step 18 does nothing.
    if (!playList_)
        return;
    playList_->SetPlayListPath(file);
    if (load)
        playList_->LoadDefaultPlayList();
}

PlayListDlg* FrameLists::playList() const
{
    return playList_;
}

ReservedListDlg* FrameLists::reservedList() const
{
    return reservedList_;
}

SongListModel* FrameLists::reservedRows() const
{
    return reservedList_ ? &reservedList_->queue() : nullptr;
}

bool FrameLists::OpenSongFile(QWidget* owner)
{
    // With no play list this returns false without opening the dialog.
    return playList_ && ::OpenSongFile(owner, dialogs_, *playList_);
}

void FrameLists::FollowPlayer(const QPoint& player)
{
    if (reservedList_)
        reservedList_->FollowPlayer(player);
}

void FrameLists::SetSongTitle(const QString& title)
{
    // The title only waits in the frame's play state; nothing is shown here.
    frame_.play().queuedTitle = title;
}

void FrameLists::PlayFile(const QString& path)
{
    playback_.opener().PlayFile(path);
}

void FrameLists::ReserveNumberedSong(const QString& path, int number, bool atTop)
{
    queue_.ReserveNumberedSong(path, number, atTop);
}

QString FrameLists::ProgramFolder() const
{
    // decodeName turns the native path bytes into a QString with the file-name encoding.
    return QFile::decodeName(frame_.programFolder().c_str());
}

std::optional<QRect> FrameLists::PlayerWindowRect() const
{
    if (const QWidget* player = frame_.playerWindow())
        return player->frameGeometry();
    return std::nullopt;
}

void FrameLists::PlayListHidden()
{
    // The optional hook runs first; the player window is repainted even when no hook is set.
    if (playListHidden)
        playListHidden();
    if (QWidget* player = frame_.playerWindow())
        player->update();
}

void FrameLists::ShowReservedOnScreen()
{
    queue_.ShowReservedOnScreen();
}

void FrameLists::ClearPlayListCurrentItem()
{
    // A row of -1 clears the current item, and the window then repaints to show it.
    list_.rows().SetCurrentItem(-1);
    RepaintPlayList();
}

void FrameLists::RepaintPlayList()
{
    if (playList_)
        playList_->update();
}

FrameLists& InstallLists(CMainFrame& frame, FramePlayback& playback, Dialogs& dialogs)
{
    // The frame takes ownership, and the reference returned is read back from it.
    frame.SetLists(std::make_unique<FrameLists>(frame, playback, dialogs));
    return *frame.lists();
}

FrameLists& InstallLists(CMainFrame& frame, FramePlayback& playback, Dialogs& dialogs, Desktop& desktop)
{
    frame.SetLists(std::make_unique<FrameLists>(frame, playback, dialogs, &desktop));
    return *frame.lists();
}
