#pragma once

#include <array>
#include <cstdint>

// Moves the notes of a playing MIDI song by the singer's key. Each note keeps
// the shift it started with until its note-off, so a key change while a note
// sounds never leaves it hanging. Channel numbers are 0-based.
class MidiKeyShift {
public:
    MidiKeyShift();

    // Sets the key for the notes that start from now on, in semitones.
    void SetKey(int semitones) { key_ = semitones; }
    int key() const { return key_; }

    // Whether a channel follows the key: channels 1 to 15 (0..14) except the drum
    // channel 10 (9), whose note numbers choose drum sounds, not pitches.
    static bool IsShifted(int channel);

    // The note to sound for a note-on of `note`, remembered for its note-off;
    // -1 when the shifted note lies outside 0..127 (the note is dropped).
    int NoteOn(int channel, int note);
    // The sounding note that a note-off or key pressure of `note` addresses;
    // -1 when that note-on was dropped. A note never started takes the current key.
    int Sounding(int channel, int note) const;

    // Forgets every started note (after all sound was cut).
    void Reset();

private:
    static constexpr std::int16_t kNotStarted = -2;
    static constexpr std::int16_t kDropped = -1;

    int Shifted(int channel, int note) const;

    int key_ = 0;
    std::array<std::array<std::int16_t, 128>, 16> sounding_;
};
