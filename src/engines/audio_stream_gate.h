#pragma once

#include <gst/gst.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Enables one audio stream of a playbin where the sound leaves playbin's
// audio stream selector, on the streaming thread that carries it, so the
// stream chosen is the first one heard and no switch can wedge a flush.
//
// playbin links every audio stream of a file to one input-selector and
// holds the selector's output until all of them are linked. The gate
// watches that output: the first buffer of a start, before any sound is
// heard, asks the start's choice with every stream listed; a stream chosen
// later is enabled at the next buffer. Either way the buffer in hand, which
// came from the stream left, is dropped. So the active stream changes only
// on the thread of the stream that was active, while nothing holds it
// downstream. (A flush reaches the sinks only through the active stream; a
// stream switched away while a paused sink or a full queue still held its
// thread kept the flushing seek that followed waiting in the demuxer for
// that thread, for good.)
class AudioStreamGate {
public:
    // The audio stream to enable (playbin's number) for a start, given the
    // names of the audio streams in playbin's order (StreamNameOfPad); -1
    // keeps the one chosen before, or the one the selector took. Runs on a
    // streaming thread: it must not wait on the pipeline.
    using StartChoice = std::function<int(const std::vector<std::u16string>& names)>;

    explicit AudioStreamGate(StartChoice startChoice = nullptr);
    // Detaches.
    ~AudioStreamGate();
    AudioStreamGate(const AudioStreamGate&) = delete;
    AudioStreamGate& operator=(const AudioStreamGate&) = delete;

    // Follows `playbin`'s audio selector from now on (each start makes a new
    // one); call while the playbin is in NULL.
    void Attach(GstElement* playbin);
    // Lets go of the playbin and its selector; call once it is back in NULL.
    void Detach();

    // Enables audio stream `index` with the next buffer that leaves the
    // selector, and on every selector made later. Any thread.
    void Choose(int index);
    // The audio stream enabled last or about to be: the one chosen, else the
    // one the selector took; -1 while there is neither. Not from a streaming
    // thread.
    int Current() const;

private:
    static void OnAudioChanged(GstElement* playbin, gpointer gate);
    static GstPadProbeReturn OnBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer gate);
    void FollowSelector(GstElement* selector);
    // Lets go of the selector followed and its probe; under mutex_.
    void ReleaseSelectorLocked();
    GstPadProbeReturn AtBuffer();

    const StartChoice startChoice_;
    mutable std::mutex mutex_;  // guards what follows
    GstElement* playbin_ = nullptr;
    gulong changedHandler_ = 0;
    GstElement* selector_ = nullptr;
    GstPad* output_ = nullptr;  // the selector's source pad
    gulong probe_ = 0;
    bool startDue_ = false;  // the selector's first buffer is still to come
    bool pending_ = false;   // wanted_ is still to be enabled
    int wanted_ = -1;
};
