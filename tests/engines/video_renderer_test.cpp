/*
 * Checks that VideoRenderer's element passes decoded frames to the attached RecordingPicture and
 * places them inside the window it was given. In each test, Attach is called with the picture, a
 * flag and a window rectangle. A pipeline is then built with Pipeline and played until the picture
 * has counted enough frames. It is set to NULL and unreffed before the results are checked. With
 * false, the frame keeps its shape and is centred (letterboxed); with true, it is stretched to the
 * target.
 */
#include "engines/video_renderer.h"

#include "engines/gst_helpers.h"
#include "engine_test_support.h"
#include "recording_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;

class VideoRendererTest : public ::testing::Test {
protected:
    // GStreamer must be initialized before any test creates elements, so a failure here stops the
    // whole suite.
    static void SetUpTestSuite() { ASSERT_TRUE(EnsureGstInitialized()); }

    // Builds "<source> ! videoconvert ! renderer" in a new pipeline.
    GstElement* Pipeline(const char* source)
    {
        GError* error = nullptr;
        std::string description = std::string(source) + " ! videoconvert";
        // TRUE ghosts the bin's unlinked pads, so the bin exposes the src pad that
        // gst_element_link needs for the renderer.
        GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
        EXPECT_NE(bin, nullptr) << (error ? error->message : "");
        g_clear_error(&error);
        GstElement* pipeline = gst_pipeline_new(nullptr);
        gst_bin_add_many(GST_BIN(pipeline), bin, renderer.Element(), nullptr);
        EXPECT_TRUE(gst_element_link(bin, renderer.Element()));
        return pipeline;
    }

    VideoRenderer renderer;
    RecordingPicture picture;
};

// The 64x48 frame is 4:3 and is limited by the 1080 height: 1080*4/3 = 1440 wide, centred at
// (1920-1440)/2 = 240.
TEST_F(VideoRendererTest, FramesReachThePictureLetterboxed)
{
    ASSERT_NE(renderer.Element(), nullptr);
    gchar* name = gst_element_get_name(renderer.Element());
    EXPECT_STREQ(name, "Video");
    g_free(name);

    renderer.Attach(&picture, false, QRect(0, 0, 1920, 1080));
    GstElement* pipeline = Pipeline(
        "videotestsrc pattern=red num-buffers=20 ! video/x-raw,width=64,height=48,framerate=50/1");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    EXPECT_TRUE(PumpUntil([&] { return picture.frames >= 3; }, 5s));
    // The pipeline is stopped first so that no streaming thread is still writing to the picture
    // when its fields are read.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);

    EXPECT_EQ(picture.lastSize, QSize(64, 48));
    EXPECT_EQ(picture.lastTarget, QRect(240, 0, 1440, 1080));
    EXPECT_EQ(picture.firstPixel, qRgb(255, 0, 0));
}

TEST_F(VideoRendererTest, PixelAspectRatioWidensThePicture)
{
    renderer.Attach(&picture, false, QRect(0, 0, 640, 480));
    GstElement* pipeline = Pipeline("videotestsrc num-buffers=5 ! "
                                    "video/x-raw,width=96,height=96,pixel-aspect-ratio=4/3");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    EXPECT_TRUE(PumpUntil([&] { return picture.frames >= 1; }, 5s));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);

    // A 96x96 frame with pixel aspect 4/3 shows as 96*4/3 = 128 by 96, which is 4:3.
    EXPECT_EQ(renderer.PictureSize(), QSize(128, 96));
    EXPECT_EQ(picture.lastTarget, QRect(0, 0, 640, 480));  // 4:3 fills a 4:3 window
}

TEST_F(VideoRendererTest, MovingThePictureShowsTheLastFrameAgainAndDetachStops)
{
    renderer.Attach(&picture, true, QRect(0, 0, 320, 240));
    GstElement* pipeline =
        Pipeline("videotestsrc num-buffers=1 ! video/x-raw,width=32,height=32");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    EXPECT_TRUE(PumpUntil([&] { return picture.frames >= 1; }, 5s));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);

    const int shown = picture.frames;
    // The pipeline is already in NULL, so the extra frame can only come from the renderer drawing
    // its last frame again at the new place.
    renderer.SetVideoPosition(QRect(10, 10, 100, 50));
    EXPECT_EQ(picture.frames, shown + 1);
    EXPECT_EQ(picture.lastTarget, QRect(10, 10, 100, 50));  // stretched

    renderer.Detach();
    // After Detach, moving the picture no longer draws anything, so the count stays at shown + 1.
    renderer.SetVideoPosition(QRect(0, 0, 10, 10));
    EXPECT_EQ(picture.frames, shown + 1);
}

}  // namespace
