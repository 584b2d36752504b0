/*
 * Turns the decoded frames an appsink receives into frames the picture window paints on the
 * user-interface thread. The sink's streaming-thread callbacks only post a queued delivery, at
 * most one of each kind at a time, guarded by atomic flags. The delivery runs on the thread this
 * object lives on, pulls the newest sample, wraps its memory without copying, keeps the mapping
 * alive through the frame's owner, and shows it. Attach, Detach and SetVideoPosition decide where
 * that goes, and Show repaints the last frame there.
 */
#include "engines/video_renderer.h"

#include "engines/video_fit.h"

#include <gst/video/video.h>

#include <QMetaObject>

#include <memory>
#include <string>

namespace {

// QImage::Format_RGB32 holds 0xffRRGGBB words: B, G, R, x in memory on a
// little-endian machine.
#if G_BYTE_ORDER == G_LITTLE_ENDIAN
constexpr const char* kFrameFormat = "BGRx";
// Must name the same format as kFrameFormat: the caps string lets it through, and MapSample and
// ImageFromVideoSample compare against this value.
constexpr GstVideoFormat kFrameVideoFormat = GST_VIDEO_FORMAT_BGRx;
#else
constexpr const char* kFrameFormat = "xRGB";
constexpr GstVideoFormat kFrameVideoFormat = GST_VIDEO_FORMAT_xRGB;
#endif

// The appsink's max-buffers; with drop set, the oldest queued frame is thrown away when a third
// one arrives before the user-interface thread pulls.
constexpr guint kQueuedFrames = 2;
// A frame more than 20 ms past its presentation time is dropped by the sink instead of being shown
// late.
constexpr gint64 kMaxLatenessNs = 20 * GST_MSECOND;

// Owns one reference to the sample and the read mapping of its buffer; allocated with new and
// freed only by ReleaseMappedFrame.
struct MappedFrame {
    GstSample* sample;
    GstVideoFrame frame;
};

// Unmaps before dropping the sample's reference, since the mapping points into the buffer that the
// sample keeps alive. Serves as the QImage cleanup function and as the shared pointer's deleter.
void ReleaseMappedFrame(void* data)
{
    auto* mapped = static_cast<MappedFrame*>(data);
    gst_video_frame_unmap(&mapped->frame);
    gst_sample_unref(mapped->sample);
    delete mapped;
}

}  // namespace

namespace {

// The picture's size in display pixels: non-square pixels (DVD video, for
// one) widen or narrow it.
QSize DisplaySize(const GstVideoInfo& info)
{
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int parN = GST_VIDEO_INFO_PAR_N(&info);
    const int parD = GST_VIDEO_INFO_PAR_D(&info);
    int displayWidth = width;
    if (parN > 0 && parD > 0 && parN != parD) {
        // Rounds to the nearest pixel: a 720-wide picture with pixel aspect 16:15 gives (720*16 +
        // 7) / 15 = 768. The clamp keeps the width at least 1 and within int range.
        const gint64 scaled = (static_cast<gint64>(width) * parN + parD / 2) / parD;
        displayWidth = static_cast<int>(CLAMP(scaled, 1, G_MAXINT));
    }
    return {displayWidth, GST_VIDEO_INFO_HEIGHT(&info)};
}

// The conversion the stream's colorimetry asks for; BT.601 in studio range
// when it names no YUV matrix.
YuvWeights WeightsFor(const GstVideoInfo& info)
{
    gdouble kr = 0.299;
    gdouble kb = 0.114;
    // A matrix without known weights falls back to the BT.601 weights; full range is used only
    // when the caps say 0–255, otherwise studio range.
    if (!gst_video_color_matrix_get_Kr_Kb(info.colorimetry.matrix, &kr, &kb)) {
        kr = 0.299;
        kb = 0.114;
    }
    return YuvWeightsFor(kr, kb, info.colorimetry.range == GST_VIDEO_COLOR_RANGE_0_255);
}

// The sample's picture mapped for reading, held with the sample until its
// last user lets go; null when the sample holds no picture of its caps.
MappedFrame* MapSample(GstSample* sample, GstVideoInfo& info)
{
    if (!sample)
        return nullptr;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return nullptr;
    if (GST_VIDEO_INFO_WIDTH(&info) <= 0 || GST_VIDEO_INFO_HEIGHT(&info) <= 0)
        return nullptr;
    const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(&info);
    // Only the two formats the sink's caps accept are mapped; anything else gives null.
    if (format != GST_VIDEO_FORMAT_I420 && format != kFrameVideoFormat)
        return nullptr;
    // Takes its own reference, so the picture stays valid after the caller unrefs the sample, as
    // Deliver does right after wrapping it.
    auto* mapped = new MappedFrame{gst_sample_ref(sample), {}};
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) {
        gst_sample_unref(mapped->sample);
        delete mapped;
        return nullptr;
    }
    return mapped;
}

}  // namespace

VideoFrame FrameFromVideoSample(GstSample* sample, QSize* displaySize)
{
    GstVideoInfo info;
    if (!sample || !gst_sample_get_caps(sample) ||
        !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
        return {};
    // A non-I420 sample goes through the image path, which accepts only the packed RGB format and
    // returns null for anything else.
    if (GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_I420)
        return VideoFrame(ImageFromVideoSample(sample, displaySize));
    MappedFrame* mapped = MapSample(sample, info);
    if (!mapped)
        return {};
    // The deleter runs when the last VideoFrame copy that shares this memory is gone, so
    // lastFrame_ can keep showing it across deliveries.
    const std::shared_ptr<const void> keep(mapped, [](const void* data) {
        ReleaseMappedFrame(const_cast<void*>(data));
    });
    const uchar* planes[3];
    int strides[3];
    for (guint plane = 0; plane < 3; ++plane) {
        planes[plane] = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, plane));
        strides[plane] = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, plane);
    }
    if (displaySize)
        *displaySize = DisplaySize(info);
    // The frame carries the coded width; the pixel-aspect-corrected width goes out separately
    // through displaySize.
    return VideoFrame(GST_VIDEO_FRAME_WIDTH(&mapped->frame), GST_VIDEO_FRAME_HEIGHT(&mapped->frame), planes,
                      strides, WeightsFor(info), keep);
}

QImage ImageFromVideoSample(GstSample* sample, QSize* displaySize)
{
    GstVideoInfo info;
    MappedFrame* mapped = MapSample(sample, info);
    if (!mapped)
        return {};
    // An I420 sample is mapped but cannot become a QImage, so the mapping is released again.
    if (GST_VIDEO_INFO_FORMAT(&info) != kFrameVideoFormat) {
        ReleaseMappedFrame(mapped);
        return {};
    }
    const int width = GST_VIDEO_FRAME_WIDTH(&mapped->frame);
    const int height = GST_VIDEO_FRAME_HEIGHT(&mapped->frame);
    // The image does not copy the pixels; its cleanup function unmaps and unrefs once the last
    // copy of the image is destroyed.
    QImage image(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)), width,
                 height, GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                 &ReleaseMappedFrame, mapped);
    if (displaySize)
        *displaySize = DisplaySize(info);
    return image;
}

VideoRenderer::VideoRenderer()
{
    // Without the appsink plugin the element is null, and the destructor and Element() see that
    // too.
    appsink_ = gst_element_factory_make("appsink", "Video");
    if (!appsink_)
        return;
    // Takes the floating reference, so this object keeps one reference even after a pipeline
    // adopts the element.
    gst_object_ref_sink(appsink_);

    // I420, as most decoders give it, is turned into RGB as the window draws
    // it: converted here first, each frame would be written twice.
    GstCaps* caps =
        gst_caps_from_string((std::string("video/x-raw,format=(string){I420,") + kFrameFormat + "}").c_str());
    // Callbacks are used instead of signals; the last sample is not kept, so the sink holds no
    // extra frame of its own.
    g_object_set(appsink_, "caps", caps, "sync", TRUE, "max-buffers", kQueuedFrames, "drop",
                 TRUE, "max-lateness", kMaxLatenessNs, "qos", TRUE, "enable-last-sample", FALSE,
                 "emit-signals", FALSE, nullptr);
    gst_caps_unref(caps);

    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &VideoRenderer::OnNewPreroll;
    callbacks.new_sample = &VideoRenderer::OnNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink_), &callbacks, this, nullptr);
}

VideoRenderer::~VideoRenderer()
{
    if (!appsink_)
        return;
    GstAppSinkCallbacks none{};
    // Callbacks are cleared, with no user data, before the reference is dropped, so the sink no
    // longer calls back into this object.
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink_), &none, nullptr, nullptr);
    gst_object_unref(appsink_);
}

void VideoRenderer::Attach(VideoPictureSink* picture, bool stretch, const QRect& rect)
{
    // Nothing is painted here; the picture appears with the next delivery, or with
    // SetVideoPosition.
    attached_ = true;
    picture_ = picture;
    stretch_ = stretch;
    rect_ = rect;
}

void VideoRenderer::Detach()
{
    attached_ = false;
    picture_ = nullptr;
}

void VideoRenderer::SetVideoPosition(const QRect& rect)
{
    // Before Attach or after Detach the rectangle is ignored, so the next Attach brings its own.
    if (!attached_)
        return;
    rect_ = rect;
    Show();
}

GstFlowReturn VideoRenderer::OnNewSample(GstAppSink*, gpointer self)
{
    auto* renderer = static_cast<VideoRenderer*>(self);
    // Returns OK at once: the sample stays queued in the appsink until the user-interface thread
    // pulls it.
    renderer->Post(renderer->samplePending_, false);
    return GST_FLOW_OK;
}

GstFlowReturn VideoRenderer::OnNewPreroll(GstAppSink*, gpointer self)
{
    auto* renderer = static_cast<VideoRenderer*>(self);
    renderer->Post(renderer->prerollPending_, true);
    return GST_FLOW_OK;
}

// Streaming thread: the frame waits in the appsink's queue; the user-interface
// thread pulls it. Posting is skipped while a delivery is already queued.
void VideoRenderer::Post(std::atomic<bool>& pending, bool preroll)
{
    // exchange yields the previous value; true means a delivery is already queued and will pull
    // this frame too.
    if (pending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this, [this, preroll] { Deliver(preroll); }, Qt::QueuedConnection);
}

void VideoRenderer::Deliver(bool preroll)
{
    GstAppSink* sink = GST_APP_SINK(appsink_);
    GstSample* latest = nullptr;
    if (preroll) {
        prerollPending_.store(false);
        // Zero timeout: never blocks the user-interface thread waiting for a frame.
        latest = gst_app_sink_try_pull_preroll(sink, 0);
    } else {
        // Cleared before pulling, so a frame that arrives meanwhile posts again.
        samplePending_.store(false);
        // Drains the queue and keeps only the newest sample, so with two queued the older one is
        // never shown.
        while (GstSample* sample = gst_app_sink_try_pull_sample(sink, 0)) {
            if (latest)
                gst_sample_unref(latest);
            latest = sample;
        }
    }
    if (!latest)
        return;
    QSize size;
    VideoFrame frame = FrameFromVideoSample(latest, &size);
    gst_sample_unref(latest);
    if (frame.isNull())
        return;
    // Counts frames actually delivered and wrapped, not every frame the sink received.
    lastFrame_ = frame;
    pictureSize_ = size;
    ++framesReceived_;
    Show();
}

void VideoRenderer::Show()
{
    if (picture_ && !lastFrame_.isNull())
        picture_->ShowVideoFrame(lastFrame_, FitVideoRect(pictureSize_, rect_, stretch_));
}
