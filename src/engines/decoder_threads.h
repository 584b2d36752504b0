#pragma once

#include <gst/gst.h>

// Decoder threads by picture size. The libav decoders start one slice thread
// per core by default; for a picture no larger than a DVD's the work of a
// frame is well under a millisecond, and waking eight threads for it costs
// more than it saves (the program's own 320 x 240 background, for one).

// The largest picture decoded on one thread: PAL DVD, 720 x 576.
inline constexpr int kOneThreadPictureArea = 720 * 576;

// The decoder's "max-threads" for a picture of `width` x `height`: 1 up to
// kOneThreadPictureArea, else 0 (the decoder's own choice).
int DecoderThreadsFor(int width, int height);

// Applies DecoderThreadsFor to every video decoder `playbin` sets up that has
// a "max-threads" property, from the picture size its input announces.
void LimitDecoderThreads(GstElement* playbin);
