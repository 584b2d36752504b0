#pragma once

#include "platform/file_descriptor.h"
#include "platform/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Reader of Standard MIDI Files (".KAR", ".MID") for the lyric loaders: the
// text, lyric and copyright meta events, the "@" header tags, the tempo map,
// the choice of the lyric track and tick-to-millisecond conversion. Notes and
// every other message are skipped. Two families differ only in the unit of an
// event's text: bytes (AnsiKaraokeFile) or UTF-16LE code units (KaraokeFile).

inline constexpr std::uint32_t kNoTrack = 0xFFFFFFFFu;
inline constexpr std::uint32_t kMetaText = 1;
inline constexpr std::uint32_t kMetaCopyright = 2;
inline constexpr std::uint32_t kMetaLyric = 5;

// a × b / c with a 64-bit intermediate, rounded to nearest; -1 when c is 0 or
// the result does not fit 32 bits (as Win32 MulDiv).
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// One text, lyric or copyright meta event. `text` holds the event's data as
// units (a terminator follows in c_str()); `length` is the data length in bytes.
template <typename Unit>
struct KaraokeEvent {
    std::uint32_t tick = 0;
    std::basic_string<Unit> text;
    std::uint32_t length = 0;
    std::uint32_t type = 0;
};

// One row of the tempo map.
struct TempoEntry {
    std::uint32_t tempo;  // microseconds per quarter note from `tick` on; 0 in the closing row
    std::uint32_t tick;
    std::uint32_t time;   // milliseconds at `tick`
};

template <typename Unit>
struct KaraokeEventIterator {
    std::uint32_t type = 0;
    typename std::vector<KaraokeEvent<Unit>>::const_iterator current;
    typename std::vector<KaraokeEvent<Unit>>::const_iterator end;

    // Moves to the next event of the iterator's type (or the end).
    void SkipToType();
    // Steps one event on, then to the next of the iterator's type.
    void Next();
    bool operator==(const KaraokeEventIterator& other) const { return current == other.current; }
};

template <typename Unit>
class BasicKaraokeFile {
public:
    using Event = KaraokeEvent<Unit>;
    using Iterator = KaraokeEventIterator<Unit>;

    BasicKaraokeFile() = default;
    virtual ~BasicKaraokeFile() = default;
    BasicKaraokeFile(const BasicKaraokeFile&) = delete;
    BasicKaraokeFile& operator=(const BasicKaraokeFile&) = delete;

    // Parses the whole file through Read and Skip; S_OK on success.
    HRESULT Load();
    // Reads one variable-length quantity (at most 5 bytes).
    HRESULT ReadVarLen(std::uint32_t& value, std::uint32_t& byteCount);

    // Milliseconds from the start of the song at `tick`, through the tempo map.
    std::uint32_t TickToMs(std::uint32_t tick) const;
    // Tick and time of the last tempo row: after a load, the song's end tick and length in ms.
    std::uint32_t GetLastTempoTick() const;
    std::uint32_t GetLastTempoTime() const;

    // The track with most events of `type` (not "@", not empty); kNoTrack and 0 when none.
    std::uint32_t FindTextTrack(std::uint32_t& count, std::uint32_t type) const;
    // Chooses the lyric track and type: lyric events only when more than twice the text events.
    void ChooseLyricTrack();
    Iterator LyricEventsBegin() const;
    Iterator LyricEventsEnd() const;

    const std::vector<Event>& headerTags() const { return headerTags_; }
    const std::vector<Event>& copyrightEvents() const { return copyright_; }
    const std::vector<TempoEntry>& tempoMap() const { return tempoMap_; }
    std::uint16_t division() const { return division_; }
    std::uint32_t trackCount() const { return trackCount_; }
    std::uint32_t lyricTrack() const { return lyricTrack_; }
    std::uint32_t lyricType() const { return lyricType_; }
    const std::vector<Event>& trackEvents(std::uint32_t track) const { return tracks_.at(track); }

protected:
    // Reads exactly n bytes; E_FAIL on a short read.
    virtual HRESULT Read(void* buffer, std::uint32_t n) = 0;
    // Moves n bytes on; a skip past the end succeeds and the next Read fails.
    virtual HRESULT Skip(std::uint32_t n) = 0;
    // Bytes left to read, so no length in the file is trusted beyond it.
    virtual std::uint64_t Remaining() const = 0;

private:
    HRESULT ReadEvent(std::uint32_t track, std::uint32_t trackLength, std::uint64_t& consumed,
                      std::uint32_t& tick, std::uint8_t& runningStatus,
                      std::uint32_t& tempoTrack);
    HRESULT ReadTextEvent(std::uint32_t track, std::uint32_t tick, std::uint32_t length,
                          std::uint32_t type);
    HRESULT BuildTempoMap();
    std::int32_t TicksPerSecond() const;

    std::vector<Event> headerTags_;
    std::vector<TempoEntry> tempoMap_;
    std::uint16_t division_ = 0;
    std::uint32_t trackCount_ = 0;
    std::vector<std::vector<Event>> tracks_;
    std::uint32_t lyricTrack_ = kNoTrack;
    std::uint32_t lyricType_ = 0;
    std::vector<Event> copyright_;
};

using AnsiKaraokeFile = BasicKaraokeFile<char>;
using KaraokeFile = BasicKaraokeFile<char16_t>;

// The header tags whose text begins with `prefix`, each followed by one space.
std::u16string GetHeaderTag(const KaraokeFile& file, std::u16string_view prefix);

// A reader over a file on disk; parses in the constructor and closes the file
// before it returns. `result` is S_OK, the open error, or the parse error.
template <typename Unit>
class FileKaraokeFile : public BasicKaraokeFile<Unit> {
public:
    FileKaraokeFile(const std::filesystem::path& path, HRESULT& result);
    ~FileKaraokeFile() override;

protected:
    HRESULT Read(void* buffer, std::uint32_t n) override;
    HRESULT Skip(std::uint32_t n) override;
    std::uint64_t Remaining() const override;

private:
    HRESULT Fill();

    FileDescriptor fd_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;       // of the next byte the parser reads
    std::vector<std::uint8_t> buffer_;  // read ahead, so small reads are no system calls
    std::size_t bufferStart_ = 0;
    std::size_t bufferEnd_ = 0;
};

using MyAnsiKaraokeFile = FileKaraokeFile<char>;
using MyKaraokeFile = FileKaraokeFile<char16_t>;

// A reader over bytes in memory (extracted songs, tests, fuzzing).
template <typename Unit>
class MemoryKaraokeFile : public BasicKaraokeFile<Unit> {
public:
    MemoryKaraokeFile(std::string_view bytes, HRESULT& result);

protected:
    HRESULT Read(void* buffer, std::uint32_t n) override;
    HRESULT Skip(std::uint32_t n) override;
    std::uint64_t Remaining() const override;

private:
    std::string_view bytes_;
    std::uint64_t position_ = 0;
};
