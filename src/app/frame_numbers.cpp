#include "app/frame_numbers.h"

#include "app/frame_hooks.h"
#include "app/frame_lists.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "app/number_keys.h"
#include "app/song_folder_index.h"
#include "app/zip_songs.h"

#include <QApplication>
#include <QTimer>

FrameNumbers::FrameNumbers(CMainFrame& frame, Dialogs& dialogs)
    : frame_(frame),
      field_([&frame]() -> CKaraokeScreen* {
          return frame.playback() ? frame.playback()->screen() : nullptr;
      }),
      dvd_(frame.midiDvdReader()),
      entry_(frame.settings(), frame.play(), field_, dvd_, frame.lyricTable(), dialogs)
{
    // The song folders are listed in the background from the start, so the
    // first number typed finds them in memory.
    folders_ = std::make_unique<SongFolderIndex>();
    entry_.SetFolderIndex(folders_.get());
    QObject::connect(folders_.get(), &SongFolderIndex::listed, [this] { entry_.FoldersListed(); });
    QTimer::singleShot(0, folders_.get(), [this] { folders_->SetFolders(frame_.settings().SongsLocation); });
    if (FrameLists* lists = frame.lists()) {
        entry_.SetReservations(&lists->reservations());
        entry_.playList = [lists]() -> const SongListModel* { return lists->playListRows(); };
        entry_.reservedQueue = [lists] { return lists->reservedRows(); };
    }
    if (FramePlayback* playback = frame.playback()) {
        zip_ = std::make_unique<ZipSongs>(
            playback->context(), playback->opener(), [&frame] { return frame.temporaryFolder(); },
            [&frame] { return frame.zipPassword(); });
    }

    NumberKeyFilter::Handlers keys;
    keys.reaches = [this](const QWidget* widget) { return ReachesEntry(widget); };
    keys.character = [&frame](char16_t character) { frame.OnSongNumberChar(character); };
    keys.enter = [&frame] { frame.OnKey(kVirtualKeyReturn); };
    keys.escape = [&frame] { frame.OnEscape(); };
    keys.previous = [&frame] { frame.OnPrevious(); };
    keys.next = [&frame] { frame.OnNextSong(); };
    filter_ = new NumberKeyFilter(std::move(keys), &frame);
    qApp->installEventFilter(filter_);
}

FrameNumbers::~FrameNumbers()
{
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

std::shared_ptr<FrameNumbers> InstallNumberEntry(CMainFrame& frame, Dialogs& dialogs)
{
    auto numbers = std::make_shared<FrameNumbers>(frame, dialogs);
    FrameHooks& hooks = frame.hooks();
    hooks.OnSongNumberChar = [numbers](char16_t c) { numbers->entry().OnSongNumberChar(c); };
    hooks.OnKey = [numbers](int key) { numbers->entry().OnKey(key); };
    hooks.OnEscape = [numbers] { numbers->entry().OnEscape(); };
    hooks.OnReserveNumberFirst = [numbers] { numbers->entry().OnReserveNumberFirst(); };
    if (ZipSongs* zip = numbers->zipSongs()) {
        SongOpener& opener = frame.playback()->opener();
        opener.playZip = [numbers, zip](const QString& path) { zip->PlayZipSong(path); };
        opener.songStarting = [numbers, zip](const QString& path) { zip->SongStarting(path); };
        opener.cancelPending = [numbers, zip] { zip->Cancel(); };
    }
    return numbers;
}
