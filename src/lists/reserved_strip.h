#pragma once

#include <QPoint>

// The rules of the reserved-list strip under the player window: open while
// the reserved-song mode is on, folded to its title strip while it is off.

inline constexpr int kReservedWidth = 416;
inline constexpr int kReservedOpenHeight = 190;
inline constexpr int kReservedFoldedHeight = 18;

// The strip's height in a mode.
int ReservedStripHeight(bool modeOn);

// True when a double-click at `at` (client coordinates) in a strip `width`
// pixels wide lies in the middle of its title strip, where it switches the
// mode: x strictly within 53 pixels of the middle, y from 2 to 16.
bool InModeSwitchBand(int width, const QPoint& at);

// What a double-click in the band does.
enum class ModeSwitch {
    TurnOn,      // the mode was off: it goes on and the strip opens
    TurnOff,     // the mode was on with nothing queued: it goes off, the strip folds
    AskToClear,  // songs are queued: the user is asked first
};
ModeSwitch DecideModeSwitch(bool modeOn, int queuedSongs);
