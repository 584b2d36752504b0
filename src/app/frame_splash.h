#pragma once

struct FrameHooks;

// The splash window of the start-up (step 17): shown, its status text empty.
void InstallSplash(FrameHooks& hooks);
