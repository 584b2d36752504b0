#include "engines/midi_song_file.h"

#include "platform/regular_file.h"

namespace {

// No MIDI file comes near this; anything larger is not a song.
constexpr std::uint64_t kMaxSongBytes = std::uint64_t{64} << 20;

}  // namespace

std::shared_ptr<MidiSongFile> MidiSongFile::Read(const std::filesystem::path& path)
{
    std::string bytes;
    if (const int error = ReadRegularFile(path, bytes, kMaxSongBytes)) {
        auto song = std::make_shared<MidiSongFile>();
        song->path = path;
        song->result = error == EFBIG ? E_INVALID_FILE_FORMAT : ResultFromErrno(error);
        return song;
    }
    return FromBytes(path, std::move(bytes));
}

std::shared_ptr<MidiSongFile> MidiSongFile::FromBytes(const std::filesystem::path& path, std::string bytes)
{
    auto song = std::make_shared<MidiSongFile>();
    song->path = path;
    song->bytes = std::move(bytes);
    HRESULT result = S_OK;
    // The reader keeps a view of the bytes, which the song keeps in place.
    // Kept after a fault too: the lyrics keep what was read before it.
    song->parsed = std::make_unique<MemoryKaraokeFile<char>>(song->bytes, result);
    song->result = result;
    return song;
}
