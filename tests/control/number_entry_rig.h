#pragma once

// The song-number entry as the main frame wires it, over the real karaoke
// screen's number field, a play list and a reserved queue of rows, the song
// folders and a MIDI DVD folder in a temporary folder, and a queue that
// records what it is given.

#include "controller_rig.h"

#include "control/midi_dvd_songs.h"
#include "control/number_entry.h"
#include "control/number_field.h"
#include "control/song_path.h"
#include "control/song_reservations.h"
#include "lists/song_list_model.h"
#include "screen/karaoke_screen.h"
#include "screen/karaoke_screen_settings.h"
#include "songs/midi_dvd.h"
#include "songs/midi_dvd_builder.h"
#include "support/smf_builder.h"

#include <QString>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// One call into the queue, as text: "file <path> end", "numbered <path> 7 top",
// "titled <path> <title> end", "show".
class RecordingReservations : public SongReservations {
public:
    void ReserveFile(const QString& path, bool atTop) override
    {
        Note(QStringLiteral("file %1 %2").arg(path, Where(atTop)));
    }
    void ReserveNumberedSong(const QString& path, int number, bool atTop) override
    {
        Note(QStringLiteral("numbered %1 %2 %3").arg(path).arg(number).arg(Where(atTop)));
    }
    void ReserveTitledSong(const QString& path, const QString& title, bool atTop) override
    {
        Note(QStringLiteral("titled %1 %2 %3").arg(path, title, Where(atTop)));
    }
    void PlayNextReserved() override { Note(QStringLiteral("next")); }
    void ShowReservedOnScreen() override { Note(QStringLiteral("show")); }

    std::vector<QString> calls;

private:
    static QString Where(bool atTop) { return atTop ? QStringLiteral("top") : QStringLiteral("end"); }
    void Note(const QString& call) { calls.push_back(call); }
};

struct NumberEntryRig {
    NumberEntryRig()
        : screenSettings(rig.settings, rig.state),
          screen(screenSettings),
          field([this] { return &screen; }),
          reader(temporary()),
          dvd(reader),
          entry(rig.settings, rig.state, field, dvd, *rig.table, rig.dialogs)
    {
        std::filesystem::create_directories(temporary());
        for (const char* name : {"songs1", "songs2", "songs3", "dvd"})
            std::filesystem::create_directories(rig.folder.path() / name);
        rig.settings.ReservedListEnable = 1;
        rig.settings.SongsLocation = {Folder("songs1"), Folder("songs2"), Folder("songs3")};
        rig.table->codePage = 1252;
        entry.SetReservations(&queueCalls);
        entry.playList = [this] { return &playList; };
        entry.reservedQueue = [this] { return &queue; };
    }

    std::filesystem::path temporary() const { return rig.folder.path() / "temporary"; }
    QString Folder(const char* name) const { return FromFsPath(rig.folder.path() / name); }

    // Writes a file in one of the rig's folders ("songs1", "dvd", ...).
    QString WriteFile(const char* folder, const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = rig.folder.path() / folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return FromFsPath(path);
    }

    // A MIDI DVD data file holding `songs` (number, 8-bit title), in `folder`.
    QString WriteDvd(const char* folder, const std::vector<std::pair<int, std::string>>& songs,
                     std::uint8_t note = 69)
    {
        DvdBuilder builder;
        for (const auto& [number, title] : songs) {
            const std::optional<MidiDvdSlot> slot = FindMidiDvdSlot(number);
            builder.Song(slot->index, DvdSong(LyricPayload(title, {{'L', 10}}))
                                          .Notes(NoteRecord(0, 200, 0, note, 100)));
        }
        std::filesystem::create_directories(rig.folder.path() / folder);
        return WriteFile(folder, "HOTDOG00.DAT", builder.Build());
    }

    // `count` play-list rows "%06d - Row %d", path "/list/<n>.mp3".
    void FillPlayList(int count)
    {
        std::vector<SongListModel::Row> rows;
        rows.reserve(static_cast<std::size_t>(count));
        for (int n = 1; n <= count; ++n)
            rows.push_back({QString(), QString::asprintf("%06d - Row %d", n, n),
                            QStringLiteral("/list/%1.mp3").arg(n)});
        playList.SetRows(std::move(rows));
    }

    // Each character of `keys` typed; 'b' is Backspace.
    void Type(const char* keys)
    {
        for (const char* key = keys; *key; ++key)
            entry.OnSongNumberChar(*key == 'b' ? kBackspaceCharacter : static_cast<char16_t>(*key));
    }
    void Enter() { entry.OnEnter(); }

    // The files in the temporary folder, by name.
    std::vector<std::string> TemporaryFiles() const
    {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(temporary()))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ControllerRig rig;
    ProgramScreenSettings screenSettings;
    CKaraokeScreen screen;
    ScreenNumberField field;
    CMidiDVDReader reader;
    MidiDvdSongs dvd;
    SongListModel playList;
    SongListModel queue;
    RecordingReservations queueCalls;
    NumberEntry entry;
};

// An LRC side file with a title.
inline std::string LrcWithTitle(const std::string& title)
{
    return "[ti:" + title + "]\n[00:01.00]La la\n";
}

// A MIDI karaoke song with a title.
inline std::string KarWithTitle(const std::string& title)
{
    SmfTrack words;
    words.Text(0, "@T" + title).Text(480, "\\La").EndOfTrack();
    SmfTrack tempo;
    tempo.Tempo(0, 500000).EndOfTrack();
    return BuildSmf(1, 480, {tempo, words});
}
