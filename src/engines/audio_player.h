#pragma once

#include "engines/playbin_transport.h"
#include "platform/result.h"

#include <filesystem>
#include <memory>
#include <mutex>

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
    // E_FAIL for an empty path or without a pipeline; else S_OK, also for a
    // file that will not play or is not a regular file at all (a FIFO): the
    // start then fails (EC_START_FAILED) without the pipeline touching it.
    HRESULT Open(QObject* window);

    // Switches to the next audio stream of the file (heard from the next
    // sound on); true when one was switched. While the start is still on its
    // way the streams are not counted yet: the switch is made once they are,
    // at the preroll, and true comes back at once.
    bool NextAudioStream();
    // Flips at each stream switch (0 or 1), at once; shown as "Audio Track %d"
    // with toggle + 1. Back to 0 when switches asked before the streams were
    // counted met a file with a single stream.
    int GetTrackToggle() const;

    // Written by the caller before Open.
    std::filesystem::path mediaPath;

    // The stream walk as the user-interface thread and the worker share it.
    struct StreamSteps {
        std::mutex mutex;  // guards what follows
        bool counted = false;  // the worker counted the streams
        int count = 0;
        int index = 0;         // the stream enabled last
        int waiting = 0;       // switches asked before the count
    };

private:
    std::shared_ptr<StreamSteps> steps_ = std::make_shared<StreamSteps>();
    int trackToggle_ = 0;
};
