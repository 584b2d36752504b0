#pragma once

// Key shift: a signed number of semitones turned into a pitch factor.

// The widest shift whose factor the key-shift element still accepts
// (it takes factors from 0.1 to 10; 2^(39/12) is about 9.5).
inline constexpr int kMinKeyShift = -39;
inline constexpr int kMaxKeyShift = 39;

// `semitones` limited to kMinKeyShift..kMaxKeyShift.
int ClampKeyShift(int semitones);

// Pitch factor in thousandths for a key shift in semitones (1000 = unchanged):
// 2^(n/12) rounded to single precision, times 1000, truncated. The shift is
// clamped first. -1 gives 943, +1 gives 1059, +12 gives 2000.
int PitchValueForKeyShift(int semitones);

// `factor` limited to [lowest, highest].
double ClampPitchFactor(double factor, double lowest, double highest);
