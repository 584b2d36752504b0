#include "songs/karaoke_file.h"

#include "platform/regular_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// 500000 microseconds per quarter note is 120 quarter notes a minute, used until the first tempo
// event.
inline constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note

// Example: the bytes 00 00 01 E0 give 480.
std::uint32_t BigEndian(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

template <typename Unit>
bool IsHeaderTag(const std::basic_string<Unit>& text)
{
    return !text.empty() && text[0] == static_cast<Unit>('@');
}

// The event data as text units: bytes as they stand, or UTF-16LE code units
// (an odd last byte gives a unit with a zero high byte).
void UnitsFromBytes(const std::vector<std::uint8_t>& bytes, std::string& text)
{
    text.assign(bytes.begin(), bytes.end());
}

void UnitsFromBytes(const std::vector<std::uint8_t>& bytes, std::u16string& text)
{
    // Example: the bytes 41 00 42 give the units 0x0041 and 0x0042.
    text.assign((bytes.size() + 1) / 2, u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i / 2] |= static_cast<char16_t>(bytes[i] << ((i % 2) * 8));
}

} // namespace

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Example: 5 × 1 / 2 gives quotient 2 and remainder 1, which is half of 2 and so rounds up to
    // 3; -5 × 1 / 2 rounds to -3.
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // Round half away from zero.
    if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -static_cast<std::int64_t>(c) : c))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<std::int32_t>::max() ||
        quotient < std::numeric_limits<std::int32_t>::min())
        return -1;
    return static_cast<std::int32_t>(quotient);
}

template <typename Unit>
void KaraokeEventIterator<Unit>::SkipToType()
{
    while (current != end && current->type != type)
        ++current;
}

template <typename Unit>
void KaraokeEventIterator<Unit>::Next()
{
    if (current != end)
        ++current;
    SkipToType();
}

template <typename Unit>
HRESULT BasicKaraokeFile<Unit>::ReadVarLen(std::uint32_t& value, std::uint32_t& byteCount)
{
    value = 0;
    byteCount = 0;
    for (;;) {
        std::uint8_t c = 0;
        if (const HRESULT hr = Read(&c, 1); Failed(hr))
            return hr;
        // Seven bits per byte, most significant first; a byte below 0x80 ends the number. Example:
        // 81 00 gives 128.
        value = (value << 7) | (c & 0x7Fu);
        ++byteCount;
        // A sixth byte is refused, so a run of continuation bytes cannot go on without end.
        if (byteCount > 5)
            return E_INVALID_FILE_FORMAT;
        if (c < 0x80)
            return S_OK;
    }
}

template <typename Unit>
HRESULT BasicKaraokeFile<Unit>::Load()
{
    std::uint8_t chunk[8];
    if (const HRESULT hr = Read(chunk, 4); Failed(hr))
        return hr;
    if (std::memcmp(chunk, "MThd", 4) != 0)
        return E_INVALID_FILE_FORMAT;
    if (const HRESULT hr = Read(chunk, 4); Failed(hr))
        return hr;
    const std::uint32_t headerLength = BigEndian(chunk, 4);
    if (headerLength < 6)
        return E_INVALID_FILE_FORMAT;
    std::uint8_t header[6];
    if (const HRESULT hr = Read(header, 6); Failed(hr))
        return hr;
    const std::uint32_t format = BigEndian(header, 2);
    trackCount_ = BigEndian(header + 2, 2);
    division_ = static_cast<std::uint16_t>(BigEndian(header + 4, 2));
    // Checked before the extra header bytes are skipped, so a length beyond the file fails at once
    // instead of in a later Read.
    if (headerLength - 6 > Remaining())
        return E_FAIL;
    // One event list per declared track, sized before any track is read so that ReadTextEvent can
    // index it by track number.
    tracks_.assign(trackCount_, {});
    if (const HRESULT hr = Skip(headerLength - 6); Failed(hr))
        return hr;
    if (format == 2)
        return E_INVALID_FILE_FORMAT;
    // Without a time base no tick can be turned into a time.
    if (division_ == 0 || ((division_ & 0x8000) && (division_ & 0xFF) == 0))
        return E_INVALID_FILE_FORMAT;

    std::uint32_t tempoTrack = kNoTrack;
    std::uint32_t endTick = 0;
    // Each track chunk is read event by event until its declared length is used up; tick starts
    // again at 0 for every track.
    for (std::uint32_t t = 0; t < trackCount_; ++t) {
        if (const HRESULT hr = Read(chunk, 8); Failed(hr))
            return hr;
        if (std::memcmp(chunk, "MTrk", 4) != 0)
            return E_INVALID_FILE_FORMAT;
        const std::uint32_t length = BigEndian(chunk + 4, 4);
        std::uint8_t runningStatus = 0;
        // Counted in 64 bits so a track length near 2^32 cannot wrap it.
        std::uint64_t consumed = 0;
        std::uint32_t tick = 0;
        while (consumed < length) {
            if (const HRESULT hr = ReadEvent(t, length, consumed, tick, runningStatus, tempoTrack);
                Failed(hr))
                return hr;
        }
        // The song ends at the latest final tick among the non-empty tracks.
        if (length > 0 && tick > endTick)
            endTick = tick;
    }
    // The closing row has tempo 0 and marks the song's end; it follows the tempo rows, which come
    // from a single track and so ascend in tick.
    tempoMap_.push_back({0, endTick, 0});
    if (const HRESULT hr = BuildTempoMap(); Failed(hr))
        return hr;
    ChooseLyricTrack();
    return S_OK;
}

template <typename Unit>
HRESULT BasicKaraokeFile<Unit>::ReadEvent(std::uint32_t track, std::uint32_t trackLength,
                                          std::uint64_t& consumed, std::uint32_t& tick,
                                          std::uint8_t& runningStatus, std::uint32_t& tempoTrack)
{
    std::uint32_t delta = 0;
    std::uint32_t count = 0;
    if (const HRESULT hr = ReadVarLen(delta, count); Failed(hr))
        return hr;
    std::uint8_t status = 0;
    if (const HRESULT hr = Read(&status, 1); Failed(hr))
        return hr;
    tick += delta;
    // consumed counts the delta bytes and the status byte; each branch below adds what it reads or
    // skips.
    consumed += count + 1;

    // A data length is trusted only as far as the track and the file reach.
    const auto fits = [&](std::uint64_t length) -> HRESULT {
        if (length > Remaining())
            return E_FAIL;
        // The first test keeps the unsigned subtraction from wrapping once consumed has passed the
        // track length.
        if (consumed > trackLength || length > trackLength - consumed)
            return E_INVALID_FILE_FORMAT;
        return S_OK;
    };

    // A data byte in status position reuses the previous channel status and is itself the first
    // data byte, so program change and channel pressure (0xC0, 0xD0) need nothing more, and the
    // others skip one further byte.
    if (status < 0x80) {
        if (runningStatus == 0)
            return E_INVALID_FILE_FORMAT;
        if (runningStatus == 0xC0 || runningStatus == 0xD0)
            return S_OK;
        if (const HRESULT hr = Skip(1); Failed(hr))
            return hr;
        consumed += 1;
        return S_OK;
    }
    if (status < 0xF0) {
        // Program change and channel pressure carry one data byte and the other channel messages
        // carry two; only the high nibble is kept as running status.
        const std::uint32_t size = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
        if (const HRESULT hr = Skip(size); Failed(hr))
            return hr;
        consumed += size;
        runningStatus = status & 0xF0;
        return S_OK;
    }
    if (status == 0xF0 || status == 0xF7) {
        std::uint32_t length = 0;
        if (const HRESULT hr = ReadVarLen(length, count); Failed(hr))
            return hr;
        consumed += count;
        if (const HRESULT hr = fits(length); Failed(hr))
            return hr;
        if (const HRESULT hr = Skip(length); Failed(hr))
            return hr;
        consumed += length;
        // System exclusive data clears running status, so a data byte in status position after it
        // is refused.
        runningStatus = 0;
        return S_OK;
    }
    if (status != 0xFF)
        return E_INVALID_FILE_FORMAT;

    std::uint8_t type = 0;
    if (const HRESULT hr = Read(&type, 1); Failed(hr))
        return hr;
    std::uint32_t length = 0;
    if (const HRESULT hr = ReadVarLen(length, count); Failed(hr))
        return hr;
    consumed += 1 + count;
    if (const HRESULT hr = fits(length); Failed(hr))
        return hr;
    // Counted in full before the switch, because every case reads or skips exactly length bytes.
    consumed += length;

    switch (type) {
    case 0x51: {
        if (length != 3)
            return E_INVALID_FILE_FORMAT;
        // The first track holding a tempo event becomes the tempo track; tempo events in any other
        // track are skipped.
        if (tempoTrack == kNoTrack)
            tempoTrack = track;
        if (tempoTrack != track)
            return Skip(3);
        std::uint8_t bytes[3];
        if (const HRESULT hr = Read(bytes, 3); Failed(hr))
            return hr;
        tempoMap_.push_back({BigEndian(bytes, 3), tick, 0});
        return S_OK;
    }
    case kMetaText:
    case kMetaLyric:
    case kMetaCopyright:
        return ReadTextEvent(track, tick, length, type);
    default:
        return Skip(length);
    }
}

template <typename Unit>
HRESULT BasicKaraokeFile<Unit>::ReadTextEvent(std::uint32_t track, std::uint32_t tick,
                                              std::uint32_t length, std::uint32_t type)
{
    std::vector<std::uint8_t> bytes(length);
    if (length > 0) {
        if (const HRESULT hr = Read(bytes.data(), length); Failed(hr))
            return hr;
    }
    Event event{tick, {}, length, type};
    UnitsFromBytes(bytes, event.text);
    if (type == kMetaCopyright)
        copyright_.push_back(std::move(event));
    else if (IsHeaderTag(event.text))
        headerTags_.push_back(std::move(event));
    else
        tracks_[track].push_back(std::move(event));
    return S_OK;
}

template <typename Unit>
std::int32_t BasicKaraokeFile<Unit>::TicksPerSecond() const
{
    // The high byte read as signed is minus the frames per second, and the low byte is ticks per
    // frame. Example: division 0xE728 gives 25 × 40 = 1000 ticks a second.
    const auto framesPerSecond = -static_cast<std::int32_t>(static_cast<std::int8_t>(division_ >> 8));
    return framesPerSecond * static_cast<std::int32_t>(division_ & 0xFF);
}

template <typename Unit>
HRESULT BasicKaraokeFile<Unit>::BuildTempoMap()
{
    std::int32_t tempo = kDefaultTempo;
    // With metric division, ticks × microseconds per quarter ÷ (ticks per quarter × 1000) gives
    // milliseconds. Example: 960 ticks at 500000 with division 480 give 1000 ms.
    std::int32_t divisor = static_cast<std::int32_t>(division_) * 1000;
    if (division_ & 0x8000) {
        // A time-code file may hold only the closing row, so its times come straight from ticks
        // per second, with a tempo of 1000.
        if (tempoMap_.size() != 1)
            return E_INVALID_FILE_FORMAT;
        tempo = 1000;
        divisor = TicksPerSecond();
    }
    std::uint32_t time = 0;
    std::uint32_t previousTick = 0;
    // Each row's time adds the ticks since the previous row at the tempo then in force, starting
    // from the default; the row's own tempo then applies to the next span.
    for (TempoEntry& entry : tempoMap_) {
        time += static_cast<std::uint32_t>(
            MulDiv(static_cast<std::int32_t>(entry.tick - previousTick), tempo, divisor));
        entry.time = time;
        previousTick = entry.tick;
        tempo = static_cast<std::int32_t>(entry.tempo);
    }
    return S_OK;
}

template <typename Unit>
std::uint32_t BasicKaraokeFile<Unit>::TickToMs(std::uint32_t tick) const
{
    // A tick at or past the closing row gives the song's length.
    if (!tempoMap_.empty() && tick >= tempoMap_.back().tick)
        return tempoMap_.back().time;
    const TempoEntry* found = nullptr;
    for (const TempoEntry& entry : tempoMap_) {
        if (entry.tick > tick)
            break;
        found = &entry;
    }
    if (!found) {
        // Before the first tempo event (or with none at all): the default tempo.
        if (division_ & 0x8000)
            return static_cast<std::uint32_t>(MulDiv(static_cast<std::int32_t>(tick), 1000, TicksPerSecond()));
        return static_cast<std::uint32_t>(MulDiv(static_cast<std::int32_t>(tick), kDefaultTempo,
                                                 static_cast<std::int32_t>(division_) * 1000));
    }
    // Example: division 480, the row {tempo 250000, tick 960, time 1000} and tick 1440 give 480 ×
    // 250000 ÷ 480000 = 250, so 1250 ms.
    return static_cast<std::uint32_t>(MulDiv(static_cast<std::int32_t>(tick - found->tick),
                                             static_cast<std::int32_t>(found->tempo),
                                             static_cast<std::int32_t>(division_) * 1000)) +
           found->time;
}

template <typename Unit>
std::uint32_t BasicKaraokeFile<Unit>::GetLastTempoTick() const
{
    return tempoMap_.empty() ? 0 : tempoMap_.back().tick;
}

template <typename Unit>
std::uint32_t BasicKaraokeFile<Unit>::GetLastTempoTime() const
{
    return tempoMap_.empty() ? 0 : tempoMap_.back().time;
}

template <typename Unit>
std::uint32_t BasicKaraokeFile<Unit>::FindTextTrack(std::uint32_t& count, std::uint32_t type) const
{
    std::uint32_t best = kNoTrack;
    count = 0;
    // Ties keep the earlier track, since only a strictly larger count replaces it; with no
    // matching event, best stays kNoTrack.
    for (std::uint32_t t = 0; t < tracks_.size(); ++t) {
        const auto n = static_cast<std::uint32_t>(
            std::count_if(tracks_[t].begin(), tracks_[t].end(), [type](const Event& event) {
                return event.type == type && event.length > 0 && !IsHeaderTag(event.text);
            }));
        if (n > count) {
            count = n;
            best = t;
        }
    }
    return best;
}

template <typename Unit>
void BasicKaraokeFile<Unit>::ChooseLyricTrack()
{
    std::uint32_t textCount = 0;
    std::uint32_t lyricCount = 0;
    const std::uint32_t textTrack = FindTextTrack(textCount, kMetaText);
    const std::uint32_t lyricTrack = FindTextTrack(lyricCount, kMetaLyric);
    // Example: with 10 text events, 20 lyric events still choose text and 21 choose lyric; 64 bits
    // keep 2 × textCount from wrapping.
    if (static_cast<std::uint64_t>(lyricCount) <= 2ull * textCount) {
        lyricTrack_ = textTrack;
        lyricType_ = kMetaText;
    } else {
        lyricTrack_ = lyricTrack;
        lyricType_ = kMetaLyric;
    }
}

template <typename Unit>
typename BasicKaraokeFile<Unit>::Iterator BasicKaraokeFile<Unit>::LyricEventsBegin() const
{
    // Without a lyric track, begin equals end, so a loop over the lyrics runs zero times.
    if (lyricTrack_ == kNoTrack || lyricTrack_ >= tracks_.size())
        return LyricEventsEnd();
    const auto& events = tracks_[lyricTrack_];
    Iterator it{lyricType_, events.begin(), events.end()};
    it.SkipToType();
    return it;
}

template <typename Unit>
typename BasicKaraokeFile<Unit>::Iterator BasicKaraokeFile<Unit>::LyricEventsEnd() const
{
    // One shared empty list gives every trackless begin and end the same position, and the
    // iterator compares only that position.
    static const std::vector<Event> none;
    const auto& events =
        (lyricTrack_ == kNoTrack || lyricTrack_ >= tracks_.size()) ? none : tracks_[lyricTrack_];
    return Iterator{lyricType_, events.end(), events.end()};
}

std::u16string GetHeaderTag(const KaraokeFile& file, std::u16string_view prefix)
{
    std::u16string result;
    for (const auto& tag : file.headerTags()) {
        // The text as a terminated string: it ends at its first zero unit.
        const std::u16string_view text(tag.text.c_str());
        // Example: the tag "@TTitle" with prefix "@T" adds "Title " to the result; the matching
        // tags follow one another in file order.
        if (text.substr(0, prefix.size()) == prefix) {
            result += text.substr(std::min(prefix.size(), text.size()));
            result += u' ';
        }
    }
    return result;
}

template <typename Unit>
FileKaraokeFile<Unit>::FileKaraokeFile(const std::filesystem::path& path, HRESULT& result)
{
    RegularFile file = OpenRegularFile(path);
    if (!file.valid()) {
        result = ResultFromErrno(file.error);
        return;
    }
    // The descriptor is held only while Load runs; afterwards it is replaced by an empty one.
    fd_ = std::move(file.fd);
    size_ = file.size;
    result = this->Load();
    fd_ = FileDescriptor();
}

template <typename Unit>
FileKaraokeFile<Unit>::~FileKaraokeFile() = default;

template <typename Unit>
HRESULT FileKaraokeFile<Unit>::Fill()
{
    // Reads 64 KiB at a time; Fill runs only when the buffer is used up, so starting again at its
    // beginning loses nothing.
    buffer_.resize(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd_.get(), buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR)
            continue;
        // End of file (0 bytes) and read errors both give E_FAIL, the short-read result that Read
        // promises.
        if (got <= 0)
            return E_FAIL;
        bufferStart_ = 0;
        bufferEnd_ = static_cast<std::size_t>(got);
        return S_OK;
    }
}

template <typename Unit>
HRESULT FileKaraokeFile<Unit>::Read(void* buffer, std::uint32_t n)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t done = 0;
    while (done < n) {
        if (bufferStart_ == bufferEnd_) {
            if (const HRESULT hr = Fill(); Failed(hr))
                return hr;
        }
        const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(n - done, bufferEnd_ - bufferStart_));
        std::memcpy(out + done, buffer_.data() + bufferStart_, chunk);
        bufferStart_ += chunk;
        done += chunk;
    }
    // position_ moves on only once all n bytes have arrived.
    position_ += n;
    return S_OK;
}

template <typename Unit>
HRESULT FileKaraokeFile<Unit>::Skip(std::uint32_t n)
{
    const std::size_t buffered = bufferEnd_ - bufferStart_;
    // Within the buffer a skip just moves on; otherwise lseek covers the unbuffered rest and the
    // buffer is dropped. A skip past the end succeeds, and the next Fill reads nothing and fails.
    if (n <= buffered) {
        bufferStart_ += n;
    } else {
        // Forward only, so a huge length never seeks backwards.
        if (::lseek(fd_.get(), static_cast<off_t>(n - buffered), SEEK_CUR) < 0)
            return ResultFromErrno(errno);
        bufferStart_ = bufferEnd_ = 0;
    }
    position_ += n;
    return S_OK;
}

template <typename Unit>
std::uint64_t FileKaraokeFile<Unit>::Remaining() const
{
    return position_ < size_ ? size_ - position_ : 0;
}

template <typename Unit>
MemoryKaraokeFile<Unit>::MemoryKaraokeFile(std::string_view bytes, HRESULT& result) : bytes_(bytes)
{
    result = this->Load();
}

template <typename Unit>
HRESULT MemoryKaraokeFile<Unit>::Read(void* buffer, std::uint32_t n)
{
    // A short read fails without moving position_.
    if (n > Remaining())
        return E_FAIL;
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return S_OK;
}

template <typename Unit>
HRESULT MemoryKaraokeFile<Unit>::Skip(std::uint32_t n)
{
    // May run past the end; Remaining then reports 0, so the next Read of any bytes fails.
    position_ += n;
    return S_OK;
}

template <typename Unit>
std::uint64_t MemoryKaraokeFile<Unit>::Remaining() const
{
    return position_ < bytes_.size() ? bytes_.size() - position_ : 0;
}

// The templates are defined in this file, so only these byte and UTF-16 forms exist for other
// files.
template struct KaraokeEventIterator<char>;
template struct KaraokeEventIterator<char16_t>;
template class BasicKaraokeFile<char>;
template class BasicKaraokeFile<char16_t>;
template class FileKaraokeFile<char>;
template class FileKaraokeFile<char16_t>;
template class MemoryKaraokeFile<char>;
template class MemoryKaraokeFile<char16_t>;
