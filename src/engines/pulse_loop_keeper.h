#pragma once

// pulsesink runs one sound-server loop for all its sinks in the process and
// frees it as the last of them goes to NULL. A song's old pipeline reaching
// NULL on its worker while the next song's sink comes up can meet that loop
// being freed under it, and the process aborts inside PulseAudio (a race of
// GStreamer's own). One sink held at READY for the whole run keeps the loop
// alive, so it is never freed.
//
// Starts that sink on a worker and returns at once; without pulsesink or a
// sound server it does nothing. Called once, as GStreamer starts.
void KeepPulseLoopAlive();
