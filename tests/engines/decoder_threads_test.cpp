/*
 * Checks the rule that gives video decoders one thread for pictures up to a DVD picture's pixel
 * count and leaves larger pictures to the decoder (0). The rule is tested first as a pure function
 * of width and height, then through a real playbin. For the playbin check,
 * DecoderThreadsAfterPreroll builds a playbin, applies LimitDecoderThreads, prerolls the file into
 * fake sinks and reads "max-threads" back from the video decoder it finds among the nested
 * elements. The second test writes a small clip and a 1280x720 clip to a temporary folder and
 * compares both with the program's own background video.
 */
#include "engines/decoder_threads.h"

#include "engines/gst_helpers.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DecoderThreads, OneThreadUpToADvdPicture)
{
    struct Case {
        int width, height, threads;
    };
    // The limit is an area, not a shape: 1024x405 is 414720 pixels, exactly 720x576, so it still
    // gets one thread. 720x577 is one row more and gets 0. Zero and negative sizes also give 0.
    const Case cases[] = {
        {320, 240, 1}, {720, 576, 1}, {720, 480, 1}, {1024, 405, 1},  // as many pixels as a DVD
        {720, 577, 0}, {1280, 720, 0}, {1920, 1080, 0}, {0, 0, 0}, {-5, 240, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecoderThreadsFor(c.width, c.height), c.threads) << c.width << "x" << c.height;
}

// The "max-threads" of the video decoder a playbin set up for `file`, once
// paused on its first frame; -1 when it has none.
int DecoderThreadsAfterPreroll(const fs::path& file)
{
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin)
        return -1;
    // Takes the floating reference, so the single unref at the end frees the playbin.
    gst_object_ref_sink(playbin);
    // Called before the URI is set and before the state change that makes playbin create its
    // decoders.
    LimitDecoderThreads(playbin);
    // Fake sinks keep preroll away from real audio and video devices.
    g_object_set(playbin, "uri", FileNameToUri(file).c_str(), "video-sink",
                 gst_element_factory_make("fakesink", nullptr), "audio-sink",
                 gst_element_factory_make("fakesink", nullptr), nullptr);
    gst_element_set_state(playbin, GST_STATE_PAUSED);
    int threads = -1;
    // If preroll fails or times out, no element is read and the result stays -1.
    if (WaitForState(playbin, GST_STATE_PAUSED)) {
        GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(playbin));
        GValue item = G_VALUE_INIT;
        // The loop also stops on a resync or an error. When several video decoders with the
        // property exist, the last one visited gives the result.
        while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
            auto* element = GST_ELEMENT(g_value_get_object(&item));
            GstElementFactory* factory = gst_element_get_factory(element);
            // Elements without a factory get an empty class string, so the strstr tests fail for
            // them.
            const char* klass =
                factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : "";
            if (std::strstr(klass, "Decoder") && std::strstr(klass, "Video") &&
                g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads"))
                g_object_get(element, "max-threads", &threads, nullptr);
            // Drops the reference the iterator put in `item` before the next element is fetched.
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(elements);
    }
    // Brought down to NULL before the last unref so the pipeline's threads and resources are
    // released.
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return threads;
}

TEST(DecoderThreads, SmallPicturesDecodeOnOneThreadLargeOnesAsTheDecoderChooses)
{
    ASSERT_TRUE(EnsureGstInitialized());
    TempDir media;
    const fs::path small = media.path() / "small.mkv";
    const fs::path large = media.path() / "large.mp4";
    ASSERT_TRUE(WriteMediaFile(ClipDescription(0.4, false), small));
    // 1280x720 is over the DVD pixel count, so that decoder is expected to keep its own choice
    // (0).
    ASSERT_TRUE(WriteMediaFile(SongVideoDescription(1280, 720, 800, 0.4), large));
    EXPECT_EQ(DecoderThreadsAfterPreroll(small), 1);
    EXPECT_EQ(DecoderThreadsAfterPreroll(large), 0);
    // The program's own background video.
    EXPECT_EQ(DecoderThreadsAfterPreroll(fs::path(SONADRI_PROGRAM_DIR) / "video.mpg"), 1);
}

}  // namespace
