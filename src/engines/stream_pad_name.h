#pragma once

#include <gst/gst.h>

#include <string>

// The name of the stream that reaches `selectorPad`, a sink pad of playbin's
// stream selector, as the stream choice reads it (BuildAudioStreamName): the
// title and language of the tags the pad received or, while none reached it
// yet, of the sticky tag events on the pad linked to it; the stream id of
// the pad's stream-start, or of the linked pad's. Any thread; waits on nothing.
std::u16string StreamNameOfPad(GstPad* selectorPad);
