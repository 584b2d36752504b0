#pragma once

#include "control/midi_dvd_songs.h"
#include "control/number_key.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class Dialogs;
class FileWorker;
class SongFolderIndex;
class NumberField;
class SongListModel;
class SongReservations;
struct AppSettings;
struct LyricTable;
struct PlayState;
struct SongFileMatch;
struct SongInfo;

// The look-up result of a number found nowhere.
inline constexpr char16_t kNumberNotFound[] = u"NOT FOUND";
// The message when the custom MIDI DVD's data file is missing.
inline constexpr char16_t kNoCustomMidiDvd[] = u"Can't find the proper files to use custom MIDI DVD.";
// The character code of Backspace.
inline constexpr char16_t kBackspaceCharacter = 8;

// The song-number entry: while the reserved-song mode is on, the singer types
// a song's number into the karaoke screen's six-digit field; after every key
// the number is looked up and its title (or "NOT FOUND") shown under it;
// Enter, or 100 ticks of the 64 ms timer without a key, submits it, and the
// song found is queued (or played at once when nothing plays). A number is
// looked up as a play-list row (up to 100000), as a file in the song folders
// 1 to 3, then as a song of the custom MIDI DVD. Esc clears the number, or,
// pressed twice with nothing typed, removes the last queued song.
// User-interface thread only.
class NumberEntry final : public NumberKeyTarget {
public:
    NumberEntry(AppSettings& settings, PlayState& state, NumberField& field, MidiDvdSongs& dvd,
                const LyricTable& table, Dialogs& dialogs);

    // The song folders' files in memory; without it (null) the folders are
    // listed at each look-up.
    void SetFolderIndex(SongFolderIndex* index) { index_ = index; }
    // The index's folders have been listed anew: a preview or a submission
    // that waited for them runs now.
    void FoldersListed();
    // A folder song's title is read on `worker` (null: on the calling
    // thread); the text under the digits stays empty until it is read.
    void ReadTitlesOn(FileWorker* worker) { worker_ = worker; }

    // The queue songs are handed to; null queues nothing.
    void SetReservations(SongReservations* reservations) { reservations_ = reservations; }
    // The play list's main rows; null (or unset) when there is none.
    std::function<const SongListModel*()> playList;
    // The reserved queue's rows; null (or unset) when there is none.
    std::function<SongListModel*()> reservedQueue;

    // A key's meaning: a typed character, Enter or Esc (others do nothing).
    void OnNumberKey(const NumberKey& key) override;
    // One typed character: a digit, or Backspace (8).
    void OnSongNumberChar(char16_t character);
    // Enter: submits the typed number.
    void OnEnter();
    void OnEscape();
    // Ctrl+F10: the typed number goes to the head of the queue, whatever the mode.
    void OnReserveNumberFirst();

    // Previews play-list row `number` (1-based); false when there is no such row.
    bool LookupListTitle(long number);
    // Queues play-list row `number` under its number.
    void ReserveListRow(long number, bool atTop);

    // Presses of Esc with an empty field since the last reset.
    int escCount() const { return escCount_; }
    // 1 when the latest preview found the number as a play-list row.
    int listRowFlag() const { return listRowFlag_; }

private:
    enum class PreviewForm { kTyping, kBackspace };
    enum class Submit { kEnter, kAtTop };

    void SubmitField(Submit how);
    void Preview(PreviewForm form);
    void PreviewFolderSong(const SongFileMatch& match, long number);
    bool PreviewSongInfo(const QString& infoPath);
    void QueueNumber(long number, Submit how);
    void QueueMidiDvdSong(long number, Submit how);
    // What the data file gave for a MIDI DVD song asked for: queued, or the
    // missing data file said.
    void QueueTakenSong(long number, Submit how, const MidiDvdSongs::TakeAnswer& answer);
    SongFileMatch FindInFolders(long number);
    SongInfo InfoAt(const QString& infoPath) const;
    void NotFound();

    AppSettings& settings_;
    PlayState& state_;
    NumberField& field_;
    MidiDvdSongs& dvd_;
    const LyricTable& table_;
    Dialogs& dialogs_;
    SongReservations* reservations_ = nullptr;
    int escCount_ = 0;
    int listRowFlag_ = 0;
    SongFolderIndex* index_ = nullptr;
    FileWorker* worker_ = nullptr;
    std::uint64_t previews_ = 0;                   // previews asked for; a late title of an earlier one is dropped
    bool foldersPending_ = false;                  // the last look-up met an unlisted folder
    std::optional<PreviewForm> previewPending_;    // a preview made before the folders were listed
    std::optional<Submit> submitPending_;          // a submission waiting for the folders
};
