#pragma once

#include <gst/gst.h>

// The background's camera: the first video source that GStreamer's device
// monitor lists, as a new source element (floating reference), or null when
// there is none.
GstElement* CreateFirstCameraSource();

// What stands in for a missing camera: a live black picture, so a camera
// background still runs (and with it the display timers).
GstElement* CreateBlackStandInSource();
