// Song and side files under names that hold no regular file: a FIFO without
// a writer, a folder, a device. Every reader refuses them at once with its
// own error; none waits for a writer that never comes.

#include "platform/result.h"
#include "songs/karaoke_file.h"
#include "songs/lrc_file.h"
#include "songs/lyric_table.h"
#include "songs/midi_dvd.h"
#include "songs/xml_document.h"
#include "songs/zip_archive.h"
#include "support/blocking_guard.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005u);

// Whether a reader, given the path, answered with its own error.
struct Reader {
    const char* name;
    std::function<bool(const fs::path&)> refuses;
};

std::unique_ptr<LyricTable> ClearedTable()
{
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    return table;
}

// A lyric loader reports nothing: it refused when the table stayed empty.
std::function<bool(const fs::path&)> LoadsNothing(void (LyricTable::*load)(const fs::path&))
{
    return [load](const fs::path& path) {
        const auto table = ClearedTable();
        ((*table).*load)(path);
        return table->count == 0;
    };
}

template <typename File>
std::function<bool(const fs::path&)> FailsWithAccessDenied()
{
    return [](const fs::path& path) {
        HRESULT result = S_OK;
        const File file(path, result);
        return result == kAccessDenied;
    };
}

using MidiDvdFind = int (CMidiDVDReader::*)(int, const fs::path&, char16_t (&)[kMidiDvdTitleUnits],
                                            unsigned);

// The MIDI DVD reader finds no song in the data file, and writes nothing.
std::function<bool(const fs::path&)> FindsNoMidiDvdSong(MidiDvdFind find)
{
    return [find](const fs::path& path) {
        TempDir output;
        CMidiDVDReader reader(output.path());
        char16_t title[kMidiDvdTitleUnits] = {};
        return (reader.*find)(300002, path, title, 1252) == -1 && fs::is_empty(output.path());
    };
}

const Reader kReaders[] = {
    {"LrcFile", FailsWithAccessDenied<LrcFile>()},
    {"AnsiLrcFile", FailsWithAccessDenied<AnsiLrcFile>()},
    {"LoadLrc", LoadsNothing(&LyricTable::LoadLrc)},
    {"LoadLrcAnsi", LoadsNothing(&LyricTable::LoadLrcAnsi)},
    {"MyKaraokeFile", FailsWithAccessDenied<MyKaraokeFile>()},
    {"MyAnsiKaraokeFile", FailsWithAccessDenied<MyAnsiKaraokeFile>()},
    {"LoadMidiLyrics", LoadsNothing(&LyricTable::LoadMidiLyrics)},
    {"LoadKym", LoadsNothing(&LyricTable::LoadKym)},
    {"LoadXml", LoadsNothing(&LyricTable::LoadXml)},
    {"CXmlDocument::Load",
     [](const fs::path& path) {
         RvXml::CXmlDocument document;
         return !document.Load(path) && document.GetRoot()->IsEmpty();
     }},
    {"CXmlDocument::IsFileExist",
     [](const fs::path& path) { return !RvXml::CXmlDocument::IsFileExist(path); }},
    {"ZipArchive::Open",
     [](const fs::path& path) {
         ZipArchive archive;
         return archive.Open(path) == kZipCannotOpen;
     }},
    {"ZipOpen", [](const fs::path& path) { return ZipOpen(path, nullptr) == nullptr; }},
    {"CMidiDVDReader::ReadSongTitle", FindsNoMidiDvdSong(&CMidiDVDReader::ReadSongTitle)},
    {"CMidiDVDReader::ExtractSong", FindsNoMidiDvdSong(&CMidiDVDReader::ExtractSong)},
};

TEST(SpecialFiles, EveryReaderRefusesAFifoWithoutWaitingForAWriter)
{
    TempDir dir;
    for (const Reader& reader : kReaders) {
        const fs::path fifo = MakeFifo(dir.path(), std::string(reader.name) + ".fifo");
        bool refused = false;
        EXPECT_TRUE(FinishesWithin([&] { refused = reader.refuses(fifo); }, fifo))
            << reader.name << " waited on the FIFO";
        EXPECT_TRUE(refused) << reader.name;
    }
}

TEST(SpecialFiles, EveryReaderRefusesWhatIsNoRegularFile)
{
    TempDir dir;
    fs::create_directory(dir.path() / "folder.kar");
    for (const fs::path& path : {dir.path() / "folder.kar", fs::path("/dev/zero"), fs::path("/dev/null")}) {
        for (const Reader& reader : kReaders)
            EXPECT_TRUE(reader.refuses(path)) << reader.name << " on " << path;
    }
}

}  // namespace
