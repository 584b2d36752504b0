/*
 * Gives the strip's height per mode, hit-tests its title band, and picks what a double-click there
 * does.
 */
#include "lists/reserved_strip.h"

int ReservedStripHeight(bool modeOn)
{
    return modeOn ? kReservedOpenHeight : kReservedFoldedHeight;
}

bool InModeSwitchBand(int width, const QPoint& at)
{
    const int middle = width / 2;
    // For width 416 the middle is 208, so x must run from 156 to 260 and y from 2 to 16.
    return middle - 53 < at.x() && at.x() < middle + 53 && 2 <= at.y() && at.y() <= 16;
}

ModeSwitch DecideModeSwitch(bool modeOn, int queuedSongs)
{
    if (!modeOn)
        return ModeSwitch::TurnOn;
    return queuedSongs > 0 ? ModeSwitch::AskToClear : ModeSwitch::TurnOff;
}
