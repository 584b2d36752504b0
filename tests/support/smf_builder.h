#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Standard MIDI File bytes built in code, for tests of the readers and players.

// A variable-length quantity as MIDI files store it.
std::string VarLen(std::uint32_t value);

// UTF-16LE bytes of a text, as "@CODE=UNICODE" karaoke files store it.
std::string Utf16Le(std::u16string_view text);

// One track's events; each call appends one event after `delta` ticks.
class SmfTrack {
public:
    SmfTrack& Meta(std::uint32_t delta, std::uint8_t type, std::string_view data);
    SmfTrack& Text(std::uint32_t delta, std::string_view text) { return Meta(delta, 0x01, text); }
    SmfTrack& Lyric(std::uint32_t delta, std::string_view text) { return Meta(delta, 0x05, text); }
    SmfTrack& Tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter);
    SmfTrack& NoteOn(std::uint32_t delta, int channel, int note, int velocity);
    SmfTrack& NoteOff(std::uint32_t delta, int channel, int note);
    SmfTrack& Controller(std::uint32_t delta, int channel, int controller, int value);
    SmfTrack& Program(std::uint32_t delta, int channel, int program);
    // Bytes appended as they stand (delta included), for running status and faults.
    SmfTrack& Raw(std::string_view bytes);
    SmfTrack& EndOfTrack(std::uint32_t delta = 0) { return Meta(delta, 0x2F, {}); }

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// "MThd" with the given fields and one "MTrk" chunk per track.
std::string BuildSmf(std::uint16_t format, std::uint16_t division, const std::vector<SmfTrack>& tracks);
