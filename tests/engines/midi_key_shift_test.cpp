/*
 * Checks MidiKeyShift. Note-ons are shifted by the key on every channel but 9 and 15. A note
 * pushed outside 0..127, and a note or channel that is out of range, is dropped as −1. Each
 * started note remembers the pitch it sounded at, so its note-off matches even after the key
 * changes, and Reset forgets started notes but keeps the key.
 */
#include "engines/midi_key_shift.h"

#include <gtest/gtest.h>

namespace {

TEST(MidiKeyShift, ShiftedChannels)
{
    for (int channel = 0; channel < 16; ++channel) {
        // Channels are numbered from 0, so 9 and 15 are the 10th and 16th. The message prints them
        // from 1.
        const bool expected = channel != 9 && channel != 15;
        EXPECT_EQ(MidiKeyShift::IsShifted(channel), expected) << "channel " << channel + 1;
    }
    EXPECT_FALSE(MidiKeyShift::IsShifted(-1));
    EXPECT_FALSE(MidiKeyShift::IsShifted(16));
}

struct NoteOnCase {
    int key;
    int channel;
    int note;
    int sounds;
};

TEST(MidiKeyShift, NoteOnTable)
{
    // Key 3 on note 125 gives 128 and is dropped, while note 124 reaches 127. Key −3 on note 2
    // gives −1 and is dropped, while note 3 gives 0. The unshifted channel 9 keeps note 40 even at
    // key −200.
    const NoteOnCase cases[] = {
        {0, 0, 60, 60},    {5, 0, 60, 65},     {-12, 3, 60, 48},  {12, 14, 100, 112},
        {7, 9, 36, 36},    {7, 15, 60, 60},    {3, 0, 125, -1},   {-3, 0, 2, -1},
        {3, 0, 124, 127},  {-3, 0, 3, 0},      {200, 0, 0, -1},   {-200, 9, 40, 40},
        {1, 0, 128, -1},   {1, 16, 60, -1},    {1, -1, 60, -1},
    };
    for (const NoteOnCase& c : cases) {
        MidiKeyShift shift;
        shift.SetKey(c.key);
        EXPECT_EQ(shift.NoteOn(c.channel, c.note), c.sounds)
            << "key " << c.key << " channel " << c.channel << " note " << c.note;
    }
}

TEST(MidiKeyShift, NoteOffFollowsItsNoteOnAcrossKeyChanges)
{
    MidiKeyShift shift;
    shift.SetKey(2);
    EXPECT_EQ(shift.NoteOn(0, 60), 62);
    shift.SetKey(-4);
    EXPECT_EQ(shift.NoteOn(1, 60), 56);
    EXPECT_EQ(shift.Sounding(0, 60), 62);
    EXPECT_EQ(shift.Sounding(1, 60), 56);
    // A note never started follows the current key.
    EXPECT_EQ(shift.Sounding(0, 70), 66);
}

TEST(MidiKeyShift, DroppedNoteOnDropsItsNoteOff)
{
    MidiKeyShift shift;
    shift.SetKey(10);
    // 120 + 10 is past 127, so the note is dropped and its note-off is dropped as well, even after
    // the key returns to 0.
    EXPECT_EQ(shift.NoteOn(2, 120), -1);
    shift.SetKey(0);
    EXPECT_EQ(shift.Sounding(2, 120), -1);
    // The next note-on of that note starts afresh.
    EXPECT_EQ(shift.NoteOn(2, 120), 120);
    EXPECT_EQ(shift.Sounding(2, 120), 120);
}

TEST(MidiKeyShift, ResetForgetsStartedNotes)
{
    MidiKeyShift shift;
    shift.SetKey(1);
    shift.NoteOn(0, 60);
    shift.SetKey(3);
    shift.Reset();
    // Once Reset clears the started note, its note-off follows the current key: 60 + 3 = 63.
    EXPECT_EQ(shift.Sounding(0, 60), 63);
    EXPECT_EQ(shift.key(), 3);
}

} // namespace
