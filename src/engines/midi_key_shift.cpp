/*
 * Remembers, for each channel and note, the note each note-on actually sounded, so note-offs and
 * key pressure reach it whatever the key is by then. NoteOn records the shifted note or kDropped,
 * Sounding reads it back, and Reset marks every slot kNotStarted.
 */
#include "engines/midi_key_shift.h"

namespace {

constexpr int kDrumChannel = 9;
constexpr int kLastShiftedChannel = 14;

bool ValidNote(int channel, int note)
{
    return channel >= 0 && channel < 16 && note >= 0 && note < 128;
}

} // namespace

MidiKeyShift::MidiKeyShift()
{
    Reset();
}

bool MidiKeyShift::IsShifted(int channel)
{
    return channel >= 0 && channel <= kLastShiftedChannel && channel != kDrumChannel;
}

int MidiKeyShift::Shifted(int channel, int note) const
{
    if (!IsShifted(channel))
        return note;
    const long shifted = static_cast<long>(note) + key_;
    // Example: key +5 on note 125 gives 130, out of range, so -1.
    return shifted < 0 || shifted > 127 ? -1 : static_cast<int>(shifted);
}

int MidiKeyShift::NoteOn(int channel, int note)
{
    if (!ValidNote(channel, note))
        return -1;
    const int shifted = Shifted(channel, note);
    // A dropped note is stored as kDropped, so its note-off is dropped too.
    sounding_[channel][note] = static_cast<std::int16_t>(shifted < 0 ? kDropped : shifted);
    return shifted;
}

int MidiKeyShift::Sounding(int channel, int note) const
{
    if (!ValidNote(channel, note))
        return -1;
    const std::int16_t started = sounding_[channel][note];
    if (started == kNotStarted)
        return Shifted(channel, note);
    return started;
}

void MidiKeyShift::Reset()
{
    for (auto& channel : sounding_)
        channel.fill(kNotStarted);
}
