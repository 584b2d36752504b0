#pragma once

#include <QString>

#include <filesystem>
#include <map>
#include <optional>

#include "songs/midi_dvd.h"

// The custom MIDI DVD's songs as the song-number entry reaches them: titles
// for the preview, and song files taken out of the data file into the
// temporary folder. A song file taken out before is used again only when it
// came from the same data file, so after the MIDI DVD folder changes the
// old disc's song never plays under the new disc's number.
class MidiDvdSongs {
public:
    explicit MidiDvdSongs(CMidiDVDReader& reader) : reader_(reader) {}

    // The reader, to copy for a worker.
    const CMidiDVDReader& reader() const { return reader_; }

    // Whether the data file exists as a file.
    static bool DataFileExists(const QString& dataFile);
    // Whether a number can be a song of the data file: only results above
    // 200000 count, so smaller numbers are never looked up (nothing is
    // written to disk for them).
    static bool CanBeDvdSong(long number) { return number > 200000; }

    // The title of song `number`, 8-bit titles widened through `codePage`;
    // nothing when the song is absent. Through a copy of the reader: file
    // work only, any thread.
    static std::optional<QString> ReadTitle(CMidiDVDReader reader, long number, const QString& dataFile,
                                            unsigned codePage);

    // A song file of the data file and its title.
    struct SongFile {
        QString path;
        std::optional<QString> title;  // none when not asked for
        bool reused = false;           // taken out earlier from the same data file
    };

    // What identifies a data file's content.
    struct DataFileStamp {
        std::filesystem::path path;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modifiedNs = 0;
        bool operator==(const DataFileStamp&) const = default;
    };
    // The song file of `number`: the one taken out earlier from this data
    // file, else taken out now. `withTitle` reads the title of a reused
    // song again; a song whose title cannot be read is not given. Nothing
    // when the song is absent or cannot be written. In three steps, so the
    // file work runs on a worker: what it asks (Ask, this thread), the work
    // (Take, any thread), what it keeps of the answer (Keep, this thread).
    struct TakeRequest {
        CMidiDVDReader reader;
        long number = 0;
        QString dataFile;
        unsigned codePage = 0;
        bool withTitle = false;
        // The data file this number's song was taken out of earlier in this run.
        std::optional<DataFileStamp> takenFrom;
    };
    struct TakeAnswer {
        bool dataFileFound = false;
        std::optional<DataFileStamp> stamp;
        // The song taken out earlier was found again (its title may still
        // have failed); it stays remembered either way.
        bool reused = false;
        std::optional<SongFile> song;
    };
    TakeRequest Ask(long number, const QString& dataFile, unsigned codePage, bool withTitle) const;
    static TakeAnswer Take(const TakeRequest& request);
    std::optional<SongFile> Keep(long number, const TakeAnswer& answer);

private:
    static std::optional<DataFileStamp> StampOf(const QString& dataFile);
    static std::optional<QString> ExtractedFile(const CMidiDVDReader& reader, long number);

    CMidiDVDReader& reader_;
    // The data file each song number was taken out of in this run.
    std::map<long, DataFileStamp> takenFrom_;
};
