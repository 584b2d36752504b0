#pragma once

// The state every engine reports (its `state` member).
enum PlayerState : int {
    kPlayerClosed = 0,
    kPlayerStopped = 1,
    kPlayerPaused = 2,
    kPlayerPlaying = 3,
};
