#include "control/number_entry.h"

#include "control/file_worker.h"
#include "control/midi_dvd_songs.h"
#include "control/number_field.h"
#include "control/side_files.h"
#include "control/song_folder_index.h"
#include "control/song_folders.h"
#include "control/song_path.h"
#include "control/song_reservations.h"
#include "control/zip_songs.h"
#include "lists/song_list_model.h"
#include "lists/song_list_row.h"
#include "platform/dialogs.h"
#include "screen/program_state.h"
#include "songs/lyric_table.h"

#include <utility>

namespace {

constexpr int kFieldDigits = 6;
// Numbers up to this are play-list rows (or song information files).
constexpr long kLastRowNumber = 100000;
// Ticks of the 64 ms timer from the last key to the submission.
constexpr int kCountdownTicks = 100;

}  // namespace

NumberEntry::NumberEntry(AppSettings& settings, PlayState& state, NumberField& field,
                         MidiDvdSongs& dvd, const LyricTable& table, Dialogs& dialogs)
    : settings_(settings), state_(state), field_(field), dvd_(dvd), table_(table), dialogs_(dialogs)
{
}

void NumberEntry::OnSongNumberChar(char16_t character)
{
    if (settings_.ReservedListEnable == 0)
        return;
    state_.countdown = kCountdownTicks;
    escCount_ = 0;
    submitPending_.reset();
    // A new number: the folders are listed again behind it, for a network
    // share that tells of no changes.
    if (index_ && field_.GetNumberValue() == 0)
        index_->Refresh();
    if (character == kBackspaceCharacter) {
        field_.SetNumberDigits(kFieldDigits);
        field_.PopDigit();
        Preview(PreviewForm::kBackspace);
        return;
    }
    if (character < u'0' || character > u'9')
        return;
    field_.SetNumberDigits(kFieldDigits);
    field_.PushDigit(QChar(character));
    Preview(PreviewForm::kTyping);
}

void NumberEntry::OnNumberKey(const NumberKey& key)
{
    if (key.kind == NumberKey::kCharacter)
        OnSongNumberChar(key.character);
    else if (key.kind == NumberKey::kEnter)
        OnEnter();
    else if (key.kind == NumberKey::kEscape)
        OnEscape();
}

void NumberEntry::OnEnter()
{
    if (settings_.ReservedListEnable == 0)
        return;
    escCount_ = 0;
    if (field_.LookupText() == QStringView(kNumberNotFound) ||
        field_.GetNumberText().size() != kFieldDigits) {
        field_.ResetNumber();
        return;
    }
    SubmitField(Submit::kEnter);
}

void NumberEntry::OnReserveNumberFirst()
{
    if (field_.GetNumberText().size() != kFieldDigits)
        field_.ResetNumber();
    SubmitField(Submit::kAtTop);
}

// The field's number is looked up and queued; "000000" is left as it is.
void NumberEntry::SubmitField(Submit how)
{
    const long number = field_.GetNumberValue();
    state_.typedValue = static_cast<int>(number);
    if (number == 0)
        return;
    // A number the song folders answer waits until they have been listed.
    const bool rowOnly = number <= kLastRowNumber && (how == Submit::kAtTop || listRowFlag_ == 1);
    if (index_ && !rowOnly) {
        foldersPending_ = false;
        FindInFolders(number);
        if (foldersPending_) {
            submitPending_ = how;
            return;
        }
    }
    QueueNumber(number, how);
    field_.ResetNumber();
}

void NumberEntry::FoldersListed()
{
    if (const std::optional<Submit> how = std::exchange(submitPending_, std::nullopt)) {
        SubmitField(*how);
        return;
    }
    if (const std::optional<PreviewForm> form = std::exchange(previewPending_, std::nullopt))
        Preview(*form);
}

void NumberEntry::OnEscape()
{
    submitPending_.reset();
    previewPending_.reset();
    if (field_.GetNumberValue() != 0) {
        field_.ResetNumber();
        state_.typedValue = 0;
        return;
    }
    if (++escCount_ < 2)
        return;
    SongListModel* queue = reservedQueue ? reservedQueue() : nullptr;
    if (!queue || queue->Count() == 0)
        return;
    queue->DeleteRow(queue->Count() - 1);
    escCount_ = 0;
    if (reservations_)
        reservations_->ShowReservedOnScreen();
}

bool NumberEntry::LookupListTitle(long number)
{
    listRowFlag_ = 0;
    const SongListModel* rows = playList ? playList() : nullptr;
    // Number 0 is no row: it must never read the row before the first.
    if (!rows || number < 1 || number - 1 >= rows->Count())
        return false;
    const QString text = rows->Text(static_cast<int>(number - 1), SongListModel::kColumnTitle);
    field_.SetLookupText(RowTitle(text).value_or(text));
    listRowFlag_ = 1;
    return true;
}

void NumberEntry::ReserveListRow(long number, bool atTop)
{
    if (number > kLastRowNumber)
        return;
    const SongListModel* rows = playList ? playList() : nullptr;
    if (!rows || number < 1 || number - 1 >= rows->Count()) {
        field_.SetLookupText(QString());
        return;
    }
    const QString path = rows->Text(static_cast<int>(number - 1), SongListModel::kColumnPath);
    if (reservations_)
        reservations_->ReserveNumberedSong(path, static_cast<int>(number), atTop);
}

void NumberEntry::Preview(PreviewForm form)
{
    ++previews_;
    previewPending_.reset();
    if (field_.GetNumberText().size() != kFieldDigits)
        return;
    listRowFlag_ = 0;
    foldersPending_ = false;
    struct PendingNote {
        NumberEntry& entry;
        PreviewForm form;
        ~PendingNote()
        {
            if (entry.foldersPending_)
                entry.previewPending_ = form;
        }
    } note{*this, form};
    const long number = field_.GetNumberValue();
    if (number < 1) {
        // "000000" is no number: nothing to look up, nothing to show.
        field_.SetLookupText(QString());
        return;
    }
    if (number <= kLastRowNumber) {
        if (LookupListTitle(number))
            return;
        const SongFileMatch match = FindInFolders(number);
        if (match.kind == kSongFileInfo && PreviewSongInfo(match.path))
            return;
        if (foldersPending_) {
            // Nothing to say until the folders have been listed.
            field_.SetLookupText(QString());
            return;
        }
        NotFound();
        return;
    }
    const SongFileMatch match = FindInFolders(number);
    if (foldersPending_) {
        field_.SetLookupText(QString());
        return;
    }
    if (match.kind == kSongFileMedia || match.kind == kSongFileMp3 || match.kind == kSongFileMidi) {
        PreviewFolderSong(match, number);
        return;
    }
    if (form == PreviewForm::kBackspace) {
        field_.SetLookupText(QString());
        return;
    }
    state_.typedValue = static_cast<int>(number);
    // Whether the data file is there, and the number's title in it.
    struct DvdTitle {
        bool dataFileFound = false;
        std::optional<QString> title;
    };
    auto look = [reader = dvd_.reader(), number, dataFile = settings_.midiDvdIndexPath, codePage = table_.codePage] {
        DvdTitle found;
        found.dataFileFound = MidiDvdSongs::DataFileExists(dataFile);
        if (found.dataFileFound)
            found.title = MidiDvdSongs::ReadTitle(reader, number, dataFile, codePage);
        return found;
    };
    auto show = [this](const DvdTitle& found) {
        if (!found.dataFileFound)
            NotFound();
        else
            field_.SetLookupText(found.title ? *found.title : QString::fromUtf16(kNumberNotFound));
    };
    if (!worker_) {
        show(look());
        return;
    }
    // The data file may lie on a slow share: its title is read on the worker.
    field_.SetLookupText(QString());
    const std::uint64_t preview = previews_;
    const QString digits = field_.GetNumberText();
    worker_->Run([this, preview, digits, look, show]() -> std::function<void()> {
        return [this, preview, digits, show, found = look()] {
            if (preview == previews_ && field_.GetNumberText() == digits)
                show(found);
        };
    });
}

// The title of the song file found: its LRC side file's title, or the MIDI
// karaoke file's own; the file's name when that is shorter than 4 characters.
void NumberEntry::PreviewFolderSong(const SongFileMatch& match, long number)
{
    // The code page the song will be read with once this number is submitted.
    const int choice = EffectiveCodePageChoice(
        DetectLyricLanguage(match.path, static_cast<int>(number)), settings_.CodePage);
    const bool midi = match.kind == kSongFileMidi;
    if (!worker_) {
        field_.SetLookupText(FolderSongTitle(match.path, midi, choice));
        return;
    }
    // The song's side files may lie on a slow share, or be large.
    field_.SetLookupText(QString());
    const std::uint64_t preview = previews_;
    const QString digits = field_.GetNumberText();
    worker_->Run(
        [this, preview, digits, path = match.path, midi, choice]() -> std::function<void()> {
            const QString title = FolderSongTitle(path, midi, choice);
            return [this, preview, digits, title] {
                if (preview == previews_ && field_.GetNumberText() == digits)
                    field_.SetLookupText(title);
            };
        });
}

// A song information file counts only when it links to a song; its title
// shows, or the song file's name when it has none.
bool NumberEntry::PreviewSongInfo(const QString& infoPath)
{
    const SongInfo info = InfoAt(infoPath);
    const QString song = LinkedSongPath(infoPath, info.link.value_or(QString()));
    if (song.isEmpty())
        return false;
    field_.SetLookupText(info.title && !info.title->isEmpty() ? *info.title : GetFileTitle(song));
    return true;
}

void NumberEntry::QueueNumber(long number, Submit how)
{
    const bool atTop = how == Submit::kAtTop;
    auto reveal = [this, how] {
        if (how == Submit::kEnter)
            field_.StartNumberAnimation();
    };
    if (number <= kLastRowNumber) {
        if (atTop) {
            ReserveListRow(number, true);
        } else if (listRowFlag_ == 1) {
            reveal();
            ReserveListRow(number, false);
        } else if (const SongFileMatch match = FindInFolders(number); match.kind == kSongFileInfo) {
            const SongInfo info = InfoAt(match.path);
            const QString song = LinkedSongPath(match.path, info.link.value_or(QString()));
            if (!song.isEmpty() && reservations_) {
                reveal();
                reservations_->ReserveFile(song, false);
            }
        }
        return;
    }
    const SongFileMatch match = FindInFolders(number);
    if (match.kind == kSongFileMedia || match.kind == kSongFileMp3 || match.kind == kSongFileMidi) {
        reveal();
        if (reservations_)
            reservations_->ReserveFile(match.path, atTop);
        return;
    }
    QueueMidiDvdSong(number, how);
}

void NumberEntry::QueueMidiDvdSong(long number, Submit how)
{
    // Ctrl+F10 queues a song taken out before without reading its title.
    const bool withTitle = how == Submit::kEnter;
    const MidiDvdSongs::TakeRequest request = dvd_.Ask(number, settings_.midiDvdIndexPath, table_.codePage, withTitle);
    if (!worker_) {
        QueueTakenSong(number, how, MidiDvdSongs::Take(request));
        return;
    }
    // Taken out of the data file on the worker: it may lie on a slow share.
    worker_->Run([this, number, how, request]() -> std::function<void()> {
        const MidiDvdSongs::TakeAnswer answer = MidiDvdSongs::Take(request);
        return [this, number, how, answer] { QueueTakenSong(number, how, answer); };
    });
}

void NumberEntry::QueueTakenSong(long number, Submit how, const MidiDvdSongs::TakeAnswer& answer)
{
    if (!answer.dataFileFound) {
        dialogs_.Message(nullptr, QString::fromUtf16(kNoCustomMidiDvd), Dialogs::Icon::Warning);
        return;
    }
    const std::optional<MidiDvdSongs::SongFile> song = dvd_.Keep(number, answer);
    if (!song)
        return;
    if (how == Submit::kEnter)
        field_.StartNumberAnimation();
    if (!reservations_)
        return;
    const bool atTop = how == Submit::kAtTop;
    if (song->title)
        reservations_->ReserveTitledSong(song->path, *song->title, atTop);
    else
        reservations_->ReserveFile(song->path, atTop);
}

SongFileMatch NumberEntry::FindInFolders(long number)
{
    const QString text = QString::number(number);
    if (!index_)
        return FindInSongFolders(settings_.SongsLocation, text);
    // The setup may have changed the folders since the last key.
    index_->SetFolders(settings_.SongsLocation);
    bool pending = false;
    const SongFileMatch match = index_->Find(text, &pending);
    foldersPending_ = foldersPending_ || pending;
    return match;
}

SongInfo NumberEntry::InfoAt(const QString& infoPath) const
{
    if (!index_)
        return ReadSongInfo(infoPath);
    return index_->InfoOf(infoPath).value_or(SongInfo{});
}

void NumberEntry::NotFound()
{
    field_.SetLookupText(QString::fromUtf16(kNumberNotFound));
    state_.typedValue = 0;
}
