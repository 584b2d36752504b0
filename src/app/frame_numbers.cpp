/*
 * Builds the song-number entry and the zip songs for the main frame, and ties them to the playback
 * and list sides when those exist. The constructor creates the folder index and the title reader,
 * hands both to the entry, and queues the folder listing for the event loop. It gives the lyric
 * feed and the song opener callbacks into the entry and the zip songs. It then installs one
 * application-wide key filter that passes a key to the entry only when ReachesEntry accepts the
 * target widget. The destructor clears each callback it handed the feed and the opener, then
 * removes and deletes the filter.
 */
#include "app/frame_numbers.h"

#include "app/frame_lists.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "app/number_keys.h"
#include "control/command_ids.h"
#include "control/file_worker.h"
#include "control/song_folder_index.h"
#include "control/zip_songs.h"

#include <QApplication>
#include <QTimer>

FrameNumbers::FrameNumbers(CMainFrame& frame, Dialogs& dialogs, FramePlayback* playback, FrameLists* lists)
    : frame_(frame),
      playback_(playback),
      field_([playback]() -> CKaraokeScreen* { return playback ? playback->screen() : nullptr; }),
      dvd_(frame.midiDvdReader()),
      entry_(frame.settings(), frame.play(), field_, dvd_, frame.lyricTable(), dialogs)
{
    // The song folders are listed in the background from the start, so the
    // first number typed finds them in memory.
    folders_ = std::make_unique<SongFolderIndex>();
    entry_.SetFolderIndex(folders_.get());
    titles_ = std::make_unique<FileWorker>();
    entry_.ReadTitlesOn(titles_.get());
    QObject::connect(folders_.get(), &SongFolderIndex::listed, [this] { entry_.FoldersListed(); });
    // The listing is posted as a zero-delay single shot, so it starts once the event loop runs
    // rather than inside the constructor; the index is the context object, so the call is dropped
    // if the index is destroyed first.
    QTimer::singleShot(0, folders_.get(), [this] { folders_->SetFolders(frame_.settings().SongsLocation); });
    if (lists) {
        entry_.SetReservations(&lists->reservations());
        // Without the list side these stay unset, and the entry gets no reservations, play list or
        // reserved queue.
        entry_.playList = [lists]() -> const SongListModel* { return lists->playListRows(); };
        entry_.reservedQueue = [lists] { return lists->reservedRows(); };
    }
    if (playback) {
        // The feed submits a typed number left untouched for its time.
        playback->feed().submitTypedNumber = [this] { entry_.OnEnter(); };
        zip_ = std::make_unique<ZipSongs>(
            playback->context(), playback->opener(), [&frame] { return frame.temporaryFolder(); },
            [&frame] { return frame.zipPassword(); });
        SongOpener& opener = playback->opener();
        ZipSongs* zip = zip_.get();
        // These lambdas hold a raw pointer into zip_, so the destructor must clear them before
        // zip_ is destroyed.
        opener.playZip = [zip](const QString& path) { zip->PlayZipSong(path); };
        opener.songStarting = [zip](const QString& path) { zip->SongStarting(path); };
        opener.cancelPending = [zip] { zip->Cancel(); };
    }

    // The filter asks ReachesEntry for each key's widget and runs commands through the frame's
    // command table.
    filter_ = new NumberKeyFilter([this](const QWidget* widget) { return ReachesEntry(widget); }, entry_,
                                  frame.commands(), &frame);
    qApp->installEventFilter(filter_);
}

FrameNumbers::~FrameNumbers()
{
    if (playback_) {
        // The feed and the opener outlive this object, and their callbacks capture this and zip_,
        // so a later call would reach freed members.
        playback_->feed().submitTypedNumber = nullptr;
        SongOpener& opener = playback_->opener();
        opener.playZip = nullptr;
        opener.songStarting = nullptr;
        opener.cancelPending = nullptr;
    }
    // filter_ is a QPointer: if the filter is already gone, this skips both the removal and the
    // delete.
    if (filter_) {
        qApp->removeEventFilter(filter_);
        delete filter_;
    }
}

// The play list (and its search box) is not among these windows.
bool FrameNumbers::ReachesEntry(const QWidget* widget) const
{
    return IsInsideWindows(widget, {frame_.playerWindow(), frame_.reservedListWindow(),
                                    frame_.lyricsWindow(), frame_.videoWindow()});
}

FrameNumbers& InstallNumberEntry(CMainFrame& frame, Dialogs& dialogs, FramePlayback* playback, FrameLists* lists)
{
    // The command's lambda keeps a reference to the adopted part, which stays valid while the
    // frame holds it.
    FrameNumbers& numbers = frame.AdoptPart(std::make_unique<FrameNumbers>(frame, dialogs, playback, lists));
    frame.commands().Register(kCmdReserveNumberFirst, [&numbers] { numbers.entry().OnReserveNumberFirst(); });
    return numbers;
}
