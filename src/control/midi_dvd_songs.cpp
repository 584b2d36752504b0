#include "control/midi_dvd_songs.h"

#include "control/song_path.h"
#include "platform/file_lookup.h"
#include "songs/midi_dvd.h"

#include <sys/stat.h>

#include <string>

namespace {

QString TitleText(const char16_t (&title)[kMidiDvdTitleUnits])
{
    qsizetype length = 0;
    while (length < static_cast<qsizetype>(kMidiDvdTitleUnits) && title[length] != u'\0')
        ++length;
    return QString::fromUtf16(title, length);
}

// The reader's results: the number when the song was found, else -1.
bool Found(int result)
{
    return MidiDvdSongs::CanBeDvdSong(result);
}

}  // namespace

bool MidiDvdSongs::DataFileExists(const QString& dataFile)
{
    return StampOf(dataFile).has_value();
}

std::optional<QString> MidiDvdSongs::ReadTitle(long number, const QString& dataFile,
                                               unsigned codePage)
{
    if (!CanBeDvdSong(number) || !DataFileExists(dataFile))
        return std::nullopt;
    char16_t title[kMidiDvdTitleUnits] = {};
    if (!Found(reader_.ReadSongTitle(static_cast<int>(number), ToFsPath(dataFile), title, codePage)))
        return std::nullopt;
    return TitleText(title);
}

std::optional<MidiDvdSongs::SongFile> MidiDvdSongs::TakeSong(long number, const QString& dataFile,
                                                             unsigned codePage, bool withTitle)
{
    const std::optional<DataFileStamp> stamp = StampOf(dataFile);
    if (!CanBeDvdSong(number) || !stamp)
        return std::nullopt;
    const int song = static_cast<int>(number);
    char16_t title[kMidiDvdTitleUnits] = {};

    const auto taken = takenFrom_.find(number);
    if (taken != takenFrom_.end() && taken->second == *stamp) {
        if (const std::optional<QString> file = ExtractedFile(number)) {
            SongFile result{*file, std::nullopt, true};
            if (!withTitle)
                return result;
            if (Found(reader_.ReadSongTitle(song, ToFsPath(dataFile), title, codePage))) {
                result.title = TitleText(title);
                return result;
            }
            return std::nullopt;
        }
    }
    takenFrom_.erase(number);
    if (!Found(reader_.ExtractSong(song, ToFsPath(dataFile), title, codePage)))
        return std::nullopt;
    const std::optional<QString> file = ExtractedFile(number);
    if (!file)
        return std::nullopt;
    takenFrom_[number] = *stamp;
    return SongFile{*file, TitleText(title), false};
}

std::optional<MidiDvdSongs::DataFileStamp> MidiDvdSongs::StampOf(const QString& dataFile)
{
    if (dataFile.isEmpty())
        return std::nullopt;
    const std::filesystem::path path = ToFsPath(dataFile);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    DataFileStamp stamp;
    stamp.path = path;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                       info.st_mtim.tv_nsec;
    return stamp;
}

// The reader names its song files "<number>.kar" in lower case.
std::optional<QString> MidiDvdSongs::ExtractedFile(long number) const
{
    const std::optional<std::filesystem::path> file =
        FindFileIgnoringCase(reader_.temporaryFolder(), std::to_string(number) + ".kar");
    if (!file)
        return std::nullopt;
    return FromFsPath(*file);
}
