#pragma once

#include "engines/playbin_transport.h"
#include "platform/result.h"

#include <filesystem>

class QObject;

// Stream index the next switch enables when `storedIndex` is the one playing
// among `streamCount` audio streams: the walk goes downward and wraps; -1 when
// no other stream exists or the stored index is not below the count.
int NextAudioStreamIndex(int storedIndex, int streamCount);

// Plays one audio file (an audio song or the applause) through a playbin, with
// the channel-mode rewrite, the optional key-shift element, tempo steps and
// audio stream switching. Lives on the UI thread; graph events reach the
// notify target as WM_AUDIO_GRAPH_EVENT. Transport, position, volume, tempo,
// key shift, channel mode, GetEvent and `state` come from PlaybinTransport.
class CDShowAudioPlayer : public PlaybinTransport {
public:
    CDShowAudioPlayer();

    // Makes a new pipeline, closing the one held before. False when none could be made.
    bool CreateGraph();
    // Sets the pipeline up for `mediaPath`, its events going to `window`.
    // E_FAIL for an empty path, for something that is not a regular file (a
    // FIFO would hold the pipeline) or without a pipeline; else S_OK, also for
    // a file that will not play: Pause and Run then fail.
    HRESULT Open(QObject* window);

    // Switches to the next audio stream of the file; true when one was switched.
    bool NextAudioStream();
    // Flips at each stream switch (0 or 1); shown as "Audio Track %d" with toggle + 1.
    int GetTrackToggle() const { return trackToggle_; }

    // Written by the caller before Open.
    std::filesystem::path mediaPath;

private:
    int audioStreamIndex_ = 0;
    int trackToggle_ = 0;
};
