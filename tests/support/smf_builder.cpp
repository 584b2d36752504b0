/*
 * Builds Standard MIDI File bytes in memory for tests. Each SmfTrack call appends one event,
 * prefixed by its delta time, to the track's own byte string and returns the track so calls can be
 * chained. BuildSmf then writes an MThd header and wraps each track in a length-prefixed MTrk
 * chunk. Header fields are big-endian, while delta times and meta lengths are variable-length
 * quantities. BuildSmf adds no end-of-track event, so a track holds only what was appended to it.
 */
#include "support/smf_builder.h"

namespace {

// Writes the low `bytes` bytes of `value`, most significant first, and drops any higher bits; for
// example 500000 with 3 bytes gives 0x07 0xA1 0x20.
void PutBigEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

} // namespace

std::string VarLen(std::uint32_t value)
{
    // Takes 7-bit groups from the low end, and only the first group pushed lacks the 0x80
    // continuation bit, so after the reversal that group comes last; for example 200 gives 0x48
    // then 0x81, reversed to 0x81 0x48, and 0 gives a single 0x00.
    std::string reversed(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        reversed.push_back(static_cast<char>(0x80 | (value & 0x7F)));
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string Utf16Le(std::u16string_view text)
{
    std::string out;
    for (char16_t unit : text) {
        // Low byte first, then high byte; surrogate pairs pass through one unit at a time.
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    }
    return out;
}

SmfTrack& SmfTrack::Meta(std::uint32_t delta, std::uint8_t type, std::string_view data)
{
    bytes_ += VarLen(delta);
    bytes_.push_back(static_cast<char>(0xFF));
    bytes_.push_back(static_cast<char>(type));
    // A meta event is delta, 0xFF, type, VarLen length, then the data; empty data gives length
    // 0x00, which is how EndOfTrack is written.
    bytes_ += VarLen(static_cast<std::uint32_t>(data.size()));
    bytes_ += data;
    return *this;
}

SmfTrack& SmfTrack::Tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter)
{
    std::string data;
    // The tempo value takes three bytes, so anything above 0xFFFFFF loses its top bits.
    PutBigEndian(data, microsecondsPerQuarter, 3);
    return Meta(delta, 0x51, data);
}

SmfTrack& SmfTrack::NoteOn(std::uint32_t delta, int channel, int note, int velocity)
{
    bytes_ += VarLen(delta);
    // Channel is masked to 4 bits and note and velocity to 7 bits, so out-of-range input wraps
    // instead of failing: channel 16 becomes 0.
    bytes_.push_back(static_cast<char>(0x90 | (channel & 0x0F)));
    bytes_.push_back(static_cast<char>(note & 0x7F));
    bytes_.push_back(static_cast<char>(velocity & 0x7F));
    return *this;
}

SmfTrack& SmfTrack::NoteOff(std::uint32_t delta, int channel, int note)
{
    bytes_ += VarLen(delta);
    bytes_.push_back(static_cast<char>(0x80 | (channel & 0x0F)));
    bytes_.push_back(static_cast<char>(note & 0x7F));
    // Note-off always carries a release velocity of 0x40.
    bytes_.push_back(0x40);
    return *this;
}

SmfTrack& SmfTrack::Controller(std::uint32_t delta, int channel, int controller, int value)
{
    bytes_ += VarLen(delta);
    bytes_.push_back(static_cast<char>(0xB0 | (channel & 0x0F)));
    bytes_.push_back(static_cast<char>(controller & 0x7F));
    bytes_.push_back(static_cast<char>(value & 0x7F));
    return *this;
}

SmfTrack& SmfTrack::Program(std::uint32_t delta, int channel, int program)
{
    bytes_ += VarLen(delta);
    bytes_.push_back(static_cast<char>(0xC0 | (channel & 0x0F)));
    // Program change has a single data byte.
    bytes_.push_back(static_cast<char>(program & 0x7F));
    return *this;
}

SmfTrack& SmfTrack::Raw(std::string_view bytes)
{
    // No delta is added here, so the caller supplies it inside `bytes`.
    bytes_ += bytes;
    return *this;
}

std::string BuildSmf(std::uint16_t format, std::uint16_t division, const std::vector<SmfTrack>& tracks)
{
    std::string out = "MThd";
    // The header chunk length is always 6, and the track count is the vector size cut to 16 bits.
    PutBigEndian(out, 6, 4);
    PutBigEndian(out, format, 2);
    PutBigEndian(out, static_cast<std::uint32_t>(tracks.size()), 2);
    PutBigEndian(out, division, 2);
    for (const SmfTrack& track : tracks) {
        out += "MTrk";
        PutBigEndian(out, static_cast<std::uint32_t>(track.bytes().size()), 4);
        out += track.bytes();
    }
    return out;
}
