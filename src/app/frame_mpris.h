#pragma once

#include "services/mpris_transport.h"

class CMainFrame;

// The MPRIS2 player's view of the frame: the song's state read from the
// play state, the engines and the player window; pause and resume as the
// player window's play button gives them; play as its button does when
// nothing is paused, or the play list's selected row when there is no
// current song.
MprisTransport FrameMprisTransport(CMainFrame& frame);
