// The video player's pipeline: building it for a file or the camera, the
// renderer, opening and tearing down.
#include "engines/video_player.h"

#include "engines/camera_source.h"
#include "engines/decoder_threads.h"
#include "engines/gst_helpers.h"
#include "engines/pipeline_session.h"
#include "engines/video_fit.h"
#include "engines/video_picture_sink.h"
#include "engines/video_renderer.h"
#include "platform/text_widening.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace {

// Drops a reference held in `element` and clears it.
void Unref(GstElement*& element)
{
    if (element) {
        gst_object_unref(element);
        element = nullptr;
    }
}

// Takes `element` out of `bin` when it is in there.
void RemoveFromBin(GstElement* bin, GstElement* element)
{
    if (element && GST_OBJECT_PARENT(element) == GST_OBJECT(bin))
        gst_bin_remove(GST_BIN(bin), element);
}

}  // namespace

CDShowPlayer::CDShowPlayer(int rendererFlag)
    : PlaybinTransport(WM_VIDEO_GRAPH_EVENT), streams_(std::make_shared<StreamShare>())
{
    SetRendererMode(rendererFlag);
}

CDShowPlayer::~CDShowPlayer()
{
    // The pipeline's threads read the grabber and the renderer; they stop first.
    Close();
    ReleaseCamera();
}

// Frames always go to the picture window through the same renderer; the
// flag only keeps the older renderer's habit of stretching the picture.
void CDShowPlayer::SetRendererMode(int rendererFlag)
{
    rendererFlag_ = rendererFlag;
    rendererChoice_ = rendererFlag ? 1 : 0;
}

void CDShowPlayer::SetMediaPath(const std::filesystem::path& path, int background)
{
    background_ = background ? 1 : 0;
    mediaPath_ = path;
}

bool CDShowPlayer::IsFileSource() const
{
    return sourceMode_ == kBackgroundVideo || sourceMode_ == kBackgroundSolidColor;
}

bool CDShowPlayer::CreateGraph()
{
    // A pipeline held before would otherwise play on unseen.
    Close();
    if (!EnsureGstInitialized())
        return false;
    renderer_ = std::make_unique<VideoRenderer>();
    // Without the appsink the video still plays in time, only unseen.
    GstElement* sink = renderer_->Element();
    if (sink)
        gst_object_ref(sink);
    else if ((sink = MakeElementFromDescription("fakesink sync=true")))
        gst_object_ref_sink(sink);
    videoSink_ = sink;

    const bool made = IsFileSource() ? MakeFilePipeline() : MakeCameraPipeline();
    if (!made) {
        Unref(videoSink_);
        renderer_.reset();
        return false;
    }
    return true;
}

bool CDShowPlayer::MakeFilePipeline()
{
    if (!MakePlaybin("graph"))
        return false;
    LimitDecoderThreads(Pipeline());
    if (videoSink_)
        g_object_set(Pipeline(), "video-sink", videoSink_, nullptr);
    return true;
}

bool CDShowPlayer::MakeCameraPipeline()
{
    if (!TakePipeline(gst_pipeline_new("graph"), false))
        return false;
    if (videoSink_)
        gst_bin_add(GST_BIN(Pipeline()), videoSink_);
    if (sourceMode_ == kBackgroundCamera)
        AddFirstCamera();
    if (!RendererLinked()) {
        // No camera, or one that would not link: a camera left in unlinked
        // would fail the pipeline, and without a running background the
        // lyrics of audio and MIDI songs would stand still.
        RemoveFromBin(Pipeline(), cameraPreview_);
        RemoveFromBin(Pipeline(), cameraFilter_);
        AddBlackStandIn();
    }
    return true;
}

void CDShowPlayer::AddBlackStandIn()
{
    GstElement* source = CreateBlackStandInSource();
    if (!source || !videoSink_)
        return;
    gst_bin_add(GST_BIN(Pipeline()), source);
    if (!gst_element_link(source, videoSink_))
        RemoveFromBin(Pipeline(), source);
}

bool CDShowPlayer::RendererLinked() const
{
    if (!videoSink_)
        return false;
    GstPad* pad = gst_element_get_static_pad(videoSink_, "sink");
    const bool linked = pad && gst_pad_is_linked(pad);
    if (pad)
        gst_object_unref(pad);
    return linked;
}

bool CDShowPlayer::AddFirstCamera()
{
    if (!Pipeline() || IsPlaybin())
        return false;
    // A camera kept from an earlier pipeline is let go, not leaked.
    Unref(cameraFilter_);
    GstElement* camera = CreateFirstCameraSource();
    if (!camera)
        return false;
    cameraFilter_ = GST_ELEMENT(gst_object_ref_sink(camera));
    gst_bin_add(GST_BIN(Pipeline()), cameraFilter_);
    StartCameraPreview();
    return true;
}

bool CDShowPlayer::StartCameraPreview()
{
    // One preview chain per camera source setting: SetBackgroundSource
    // lets it go before every background start.
    if (cameraPreview_)
        return true;
    if (!Pipeline() || IsPlaybin() || !cameraFilter_ || !videoSink_)
        return false;
    GstElement* convert = gst_element_factory_make("videoconvert", "preview");
    if (!convert)
        return false;
    cameraPreview_ = GST_ELEMENT(gst_object_ref_sink(convert));
    gst_bin_add(GST_BIN(Pipeline()), cameraPreview_);
    return gst_element_link_many(cameraFilter_, cameraPreview_, videoSink_, nullptr);
}

void CDShowPlayer::ReleaseCamera()
{
    Unref(cameraPreview_);
    Unref(cameraFilter_);
}

void CDShowPlayer::SetBackgroundSource(int mode)
{
    ReleaseCamera();
    sourceMode_ = mode;
}

HRESULT CDShowPlayer::Open(VideoPictureSink* pictureWindow, const QRect* rect)
{
    ReleaseInterfaces();
    if (!Pipeline())
        return E_FAIL;

    // GStreamer picks the decoders by rank; no decoder is named here.
    if (renderer_)
        renderer_->Attach(pictureWindow, PictureIsStretched(rendererChoice_, stretch),
                          rect ? *rect : QRect());

    if (IsFileSource()) {
        if (mediaPath_.empty())
            return E_FAIL;
        // Every file opens the same way, whatever its name holds. The
        // background plays its picture only: no sound is decoded at all.
        const int flags =
            background_ ? kPlayFlagVideo : kPlayFlagVideo | kPlayFlagAudio | kPlayFlagSoftVolume;
        SetFile(mediaPath_, flags);
        if (background_) {
            // Nothing is to be heard, so no sound device is even looked at.
            if (GstElement* silent = gst_element_factory_make("fakesink", nullptr))
                g_object_set(Pipeline(), "audio-sink", silent, nullptr);
        } else {
            BuildAudioSide();
            FollowTempoOn(videoSink_);
        }
    }

    // Tempo and streams belong to the video now opened.
    ResetTempo();
    streams_ = std::make_shared<StreamShare>();
    streams_->background = background_ != 0;
    streams_->mediaPath = Utf8ToUtf16(mediaPath_.native());
    SetupInterfaces(
        pictureWindow ? pictureWindow->EventTarget() : nullptr,
        [share = streams_, grabber = Grabber()](GstElement* pipeline, PipelineSession& session) {
            ChooseAtPreroll(pipeline, share, grabber, session);
        },
        [share = streams_](const std::vector<std::u16string>& names) {
            return ChooseAtFirstSound(share, names);
        });
    return S_OK;
}

void CDShowPlayer::ReleaseInterfaces()
{
    PlaybinTransport::ReleaseInterfaces();
    // The picture window goes with the pipeline.
    if (renderer_)
        renderer_->Detach();
}

void CDShowPlayer::SetVideoPosition(const QRect* rect)
{
    if (renderer_ && rect)
        renderer_->SetVideoPosition(*rect);
}

void CDShowPlayer::Close()
{
    // The renderer and its element are read by the streaming threads: they
    // go once the worker took the pipeline to NULL, the renderer on the
    // user-interface thread it belongs to.
    std::vector<std::function<void()>> afterNull;
    if (renderer_) {
        renderer_->Detach();
        VideoRenderer* renderer = renderer_.release();
        afterNull.push_back([renderer] {
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [renderer] { delete renderer; }, Qt::QueuedConnection);
        });
    }
    if (GstElement* sink = std::exchange(videoSink_, nullptr))
        afterNull.push_back([sink] { gst_object_unref(sink); });
    PlaybinTransport::ReleaseInterfaces(std::move(afterNull));
    DropPipeline();
}

int CDShowPlayer::FramesReceived() const
{
    return renderer_ ? renderer_->FramesReceived() : 0;
}
