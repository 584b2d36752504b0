#pragma once

class CMainFrame;

// Brings the program's windows up over the desktop's others, as a second
// start asks (the MPRIS2 Raise): a minimised player window is restored with
// its companions, then the video window and, above it, the play list, the
// player window and the reserved list are raised, and the player window
// gets the focus.
void RaiseProgramWindows(CMainFrame& frame);
