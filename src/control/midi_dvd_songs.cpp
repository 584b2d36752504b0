/*
 * Gives the MIDI DVD data file's song titles and song files taken out into the reader's temporary
 * folder, working on copies of the reader so the file work can run off the user-interface thread.
 * Taking a song runs in three steps: Ask snapshots the data file this number was last taken from,
 * Take (static) does the file work, and Keep updates the remembered stamps. A data file is
 * identified by its path, device, inode, size and modification time, and a song is reused only
 * when all of these match.
 */
#include "control/midi_dvd_songs.h"

#include "control/song_path.h"
#include "platform/file_lookup.h"

#include <sys/stat.h>

#include <string>

namespace {

QString TitleText(const char16_t (&title)[kMidiDvdTitleUnits])
{
    qsizetype length = 0;
    // Stops at the first NUL or at the buffer's end, so an unterminated title is cut to
    // kMidiDvdTitleUnits units.
    while (length < static_cast<qsizetype>(kMidiDvdTitleUnits) && title[length] != u'\0')
        ++length;
    return QString::fromUtf16(title, length);
}

// The reader's results: the number when the song was found, else -1.
bool Found(int result)
{
    // A reader result counts as found by the same test as a song number: above 200000.
    return MidiDvdSongs::CanBeDvdSong(result);
}

}  // namespace

bool MidiDvdSongs::DataFileExists(const QString& dataFile)
{
    return StampOf(dataFile).has_value();
}

std::optional<QString> MidiDvdSongs::ReadTitle(CMidiDVDReader reader, long number, const QString& dataFile,
                                               unsigned codePage)
{
    // Both checks come before any reader call; a number such as 150 returns nothing at once.
    if (!CanBeDvdSong(number) || !DataFileExists(dataFile))
        return std::nullopt;
    char16_t title[kMidiDvdTitleUnits] = {};
    if (!Found(reader.ReadSongTitle(static_cast<int>(number), ToFsPath(dataFile), title, codePage)))
        return std::nullopt;
    return TitleText(title);
}

MidiDvdSongs::TakeRequest MidiDvdSongs::Ask(long number, const QString& dataFile, unsigned codePage,
                                            bool withTitle) const
{
    // The reader is copied into the request so Take can run on another thread.
    TakeRequest request{reader_, number, dataFile, codePage, withTitle, std::nullopt};
    if (const auto taken = takenFrom_.find(number); taken != takenFrom_.end())
        request.takenFrom = taken->second;
    return request;
}

MidiDvdSongs::TakeAnswer MidiDvdSongs::Take(const TakeRequest& request)
{
    TakeAnswer answer;
    answer.stamp = StampOf(request.dataFile);
    answer.dataFileFound = answer.stamp.has_value();
    if (!CanBeDvdSong(request.number) || !answer.stamp)
        return answer;
    CMidiDVDReader reader = request.reader;
    const int song = static_cast<int>(request.number);
    char16_t title[kMidiDvdTitleUnits] = {};

    // An absent takenFrom never equals a present stamp. A rewritten data file with a new
    // modification time forces a fresh extraction.
    if (request.takenFrom == answer.stamp) {
        if (const std::optional<QString> file = ExtractedFile(reader, request.number)) {
            answer.reused = true;
            SongFile result{*file, std::nullopt, true};
            if (!request.withTitle) {
                answer.song = result;
            } else if (Found(reader.ReadSongTitle(song, ToFsPath(request.dataFile), title, request.codePage))) {
                result.title = TitleText(title);
                answer.song = result;
            }
            return answer;
        }
    }
    if (!Found(reader.ExtractSong(song, ToFsPath(request.dataFile), title, request.codePage)))
        return answer;
    // Even after a successful extraction, no song is given if the file is not found in the
    // temporary folder.
    if (const std::optional<QString> file = ExtractedFile(reader, request.number))
        answer.song = SongFile{*file, TitleText(title), false};
    return answer;
}

std::optional<MidiDvdSongs::SongFile> MidiDvdSongs::Keep(long number, const TakeAnswer& answer)
{
    // A song taken out anew is remembered with its data file; one that
    // could not be is forgotten.
    if (answer.reused)
        return answer.song;
    // Erasing first makes a failed extraction forget the older stamp.
    takenFrom_.erase(number);
    if (answer.song && answer.stamp)
        takenFrom_[number] = *answer.stamp;
    return answer.song;
}

std::optional<MidiDvdSongs::DataFileStamp> MidiDvdSongs::StampOf(const QString& dataFile)
{
    if (dataFile.isEmpty())
        return std::nullopt;
    const std::filesystem::path path = ToFsPath(dataFile);
    struct stat info {};
    // A failed stat or a non-regular file, such as a directory, counts as absent.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    DataFileStamp stamp;
    stamp.path = path;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    // For example, 2 s and 500 ns give 2000000500.
    stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                       info.st_mtim.tv_nsec;
    return stamp;
}

// The reader names its song files "<number>.kar" in lower case.
std::optional<QString> MidiDvdSongs::ExtractedFile(const CMidiDVDReader& reader, long number)
{
    const std::optional<std::filesystem::path> file =
        FindFileIgnoringCase(reader.temporaryFolder(), std::to_string(number) + ".kar");
    if (!file)
        return std::nullopt;
    return FromFsPath(*file);
}
