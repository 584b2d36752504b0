/*
 * Keeps the reserved-song queue, held as list-model rows, and the karaoke screen's summary of it
 * in step. When the queue is empty and the now-playing state is not busy, a reserved song goes
 * straight to the song opener. Otherwise it becomes a row at the head or tail holding its display
 * text and path. PlayNextReserved takes the head row, passes its title on through the play state
 * and opens its path. After every change the screen gets the row count, up to six row numbers and
 * the next title.
 */
#include "control/reserved_queue.h"

#include "control/playback_context.h"
#include "control/song_opener.h"
#include "lists/song_list_model.h"
#include "lists/song_list_row.h"
#include "screen/player_window.h"

#include <algorithm>
#include <optional>

namespace {

// The karaoke screen lists the numbers of this many rows at most.
constexpr int kNumbersShown = 6;

}  // namespace

QString SongFileName(const QString& path)
{
    // When the path has no '/', lastIndexOf gives -1, so mid(0) keeps the whole path. Only the
    // last dot ends the name: "/songs/a.b.mid" gives "a.b", and a name without a dot is returned
    // whole.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const auto dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString NumberedQueueText(int number, const QString& path)
{
    return NumberedRowText(number, SongFileName(path));
}

QString TitledQueueText(const QString& path, const QString& title)
{
    return SongFileName(path) + QStringLiteral(" - ") + title;
}

ReservedDisplay ReservedDisplayOf(const SongListModel& queue)
{
    ReservedDisplay display;
    display.count = queue.Count();
    // The count covers every row, but numbers are read from the first six rows only. A row whose
    // text yields no number adds nothing.
    for (int row = 0; row < std::min(display.count, kNumbersShown); ++row) {
        const QString text = queue.Text(row, SongListModel::kColumnTitle);
        if (const std::optional<QString> number = RowNumberText(text))
            display.numbers += QStringLiteral("  ") + *number;
        // The next title comes from the head row alone, and stays empty when that row has no
        // title.
        if (row == 0)
            display.nextTitle = RowTitle(text).value_or(QString());
    }
    return display;
}

ReservedQueue::ReservedQueue(PlaybackContext& context, SongOpener& opener, ReservedScreen& screen)
    : context_(context), opener_(opener), screen_(screen)
{
}

void ReservedQueue::ReserveFile(const QString& path, bool atTop)
{
    Reserve(path, SongFileName(path), atTop, Handover::kNone);
}

void ReservedQueue::ReserveNumberedSong(const QString& path, int number, bool atTop)
{
    Reserve(path, NumberedQueueText(number, path), atTop, Handover::kClearNextTitle);
}

void ReservedQueue::ReserveTitledSong(const QString& path, const QString& title, bool atTop)
{
    Reserve(path, TitledQueueText(path, title), atTop, Handover::kTitle, title);
}

void ReservedQueue::Reserve(const QString& path, const QString& text, bool atTop, Handover handover,
                            const QString& title)
{
    if (!rows_)
        return;
    const int count = rows_->Count();
    // A song being opened is current: what is asked for meanwhile waits behind it.
    if (context_.now.busy() || count > 0) {
        // The first column is left empty, and the path goes in the path column that
        // PlayNextReserved reads back.
        rows_->InsertRow(atTop ? 0 : count, {QString(), text, path});
    } else {
        // A file reserved by path (kNone) leaves the screen's next title as it is. Numbered and
        // titled songs clear it, and a titled song also leaves its title in the play state before
        // it opens.
        if (handover != Handover::kNone)
            screen_.SetNextSongTitle(QString());
        if (handover == Handover::kTitle)
            context_.state.queuedTitle = title;
        opener_.PlayFile(path);
    }
    ShowReservedOnScreen();
}

void ReservedQueue::PlayNextReserved()
{
    if (!rows_)
        return;
    if (rows_->Count() == 0) {
        // With an empty queue, only a current video is replaced by the background video; any other
        // kind is left playing.
        if (context_.now.kind() == kMediaVideo)
            ReturnToBackgroundVideo();
    } else if (!context_.now.busy()) {
        const QString text = rows_->Text(0, SongListModel::kColumnTitle);
        const QString path = rows_->Text(0, SongListModel::kColumnPath);
        // A row without a title leaves the title handed over as it was.
        if (const std::optional<QString> title = RowTitle(text))
            context_.state.queuedTitle = *title;
        // The row is removed before its path is opened, so the refresh below no longer lists it.
        rows_->DeleteRow(0);
        opener_.PlayFile(path);
    }
    ShowReservedOnScreen();
}

void ReservedQueue::ReturnToBackgroundVideo()
{
    // The video is stopped and the kind switched to audio before the background video is ensured.
    opener_.StopVideo();
    context_.now.SetKind(kMediaAudio);
    opener_.EnsureBackgroundVideo();
}

void ReservedQueue::ShowReservedOnScreen()
{
    if (!rows_)
        return;
    const ReservedDisplay display = ReservedDisplayOf(*rows_);
    screen_.SetQueueCount(display.count);
    screen_.SetQueuedNumbers(display.numbers);
    screen_.SetNextSongTitle(display.nextTitle);
}
