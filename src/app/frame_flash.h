#pragma once

class CMainFrame;
class FramePlayback;

// Flash songs in the main frame. From step 20 on (the video window made, the
// program folder known), a FlashSong plays movies in the video window's
// Flash slot, with the runtime found in "ruffle" in the program folder; it
// sends their end to the frame and follows the window's picture. The frame
// hands on the end of the movie now open only (the transport's end of song
// takes it). The frame owns what it installs (AdoptPart): at shut-down the
// movie, its view and its web runtime go first, before the video window. It
// wraps the background-video hook `playback` filled.
void InstallFlash(CMainFrame& frame, FramePlayback& playback);
