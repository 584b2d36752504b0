#pragma once

#include "engines/audio_stream_choice.h"
#include "engines/playbin_transport.h"
#include "platform/result.h"

#include <QRect>

#include <gst/gst.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class VideoPictureSink;
class VideoRenderer;

// Background source modes (the setting "Background").
enum BackgroundSource : int {
    kBackgroundVideo = 0,       // the media path's file
    kBackgroundCamera = 1,      // the first camera, or a black picture without one
    kBackgroundSolidColor = 2,  // the media path's file; the screen paints the colour
};

// Plays a video: a song's own (picture and sound, with the channel-mode
// rewrite, key shift, tempo and the choice of the karaoke or music stream) or
// the silent looping background behind audio and MIDI songs (a file or the
// camera). Frames go to a picture window, letterboxed or stretched; graph
// events reach the picture window's event target as WM_VIDEO_GRAPH_EVENT.
// Lives on the user-interface thread; the pipeline's worker lists its
// streams and enables the chosen one (see PlaybinTransport). Transport, position, volume, tempo, key
// shift, channel mode, GetEvent and `state` come from PlaybinTransport.
class CDShowPlayer : public PlaybinTransport {
public:
    // `rendererFlag`: 1 on the newer platform renderer, which letterboxes
    // unless `stretch` is set; 0 always stretches.
    explicit CDShowPlayer(int rendererFlag);
    ~CDShowPlayer() override;
    CDShowPlayer(const CDShowPlayer&) = delete;
    CDShowPlayer& operator=(const CDShowPlayer&) = delete;

    // Stores the renderer flag and the renderer choice it gives.
    void SetRendererMode(int rendererFlag);
    // The file to open, and whether it is the silent background (1) or a
    // song's own video (0). Any length.
    void SetMediaPath(const std::filesystem::path& path, int background);

    // Makes a new pipeline with its renderer, closing one held before; in
    // camera mode it adds the camera. False when no pipeline could be made.
    bool CreateGraph();
    // Sets the pipeline up to play into `pictureWindow` (none when null) at
    // `rect`, its events going to the window's event target. E_FAIL when a
    // file is needed and the media path is empty, or without a pipeline;
    // else S_OK (a file that will not play, or is not a regular file at all,
    // fails its start: EC_START_FAILED, the pipeline never touching it).
    HRESULT Open(VideoPictureSink* pictureWindow, const QRect* rect);
    // Moves the picture to `rect` in the picture window; nothing before Open.
    void SetVideoPosition(const QRect* rect);
    // Stops and drops the pipeline; state 0. The camera stays until
    // ReleaseCamera or the next SetBackgroundSource.
    void Close() override;

    // Seeks to `position` in 100-ns units at the current tempo.
    void Seek(std::int64_t position) override;
    // Seeks to the start; the background loops so at each end of stream.
    void Rewind();

    // Enables the karaoke (0) or music (1) audio stream chosen by name; true
    // when a stream was enabled. Asked before the streams are known (before
    // Pause, or right after it), the choice is made at the first sound of the
    // start, from every stream listed, so no other stream is heard first and
    // no seek is made; asked once that sound has left, at the preroll, with a
    // flushing seek to the start. Either way the stream enabled comes back
    // as EC_AUDIO_STREAM (the stream's number, the count) before the start's
    // answer. Asked once the streams are known (Ctrl+F12), a playing or
    // paused song starts over on it from where it stands.
    bool SelectDefaultAudioTrack(int track);
    // Enables the audio stream with this 1-based number.
    void SelectAudioStream(int number);
    int GetAudioStreamCount() const;
    int GetCurrentAudioStream() const;
    // The names of the streams the open file offers, video first, as the
    // stream choice sees them; empty until the pipeline prerolled.
    std::vector<OfferedStream> OfferedStreams() const;

    // The streams as the user-interface thread and the worker share them.
    struct StreamShare {
        // Set at Open, read on the worker.
        bool background = false;
        std::u16string mediaPath;

        std::mutex mutex;  // guards what follows
        bool known = false;                  // the worker listed the streams
        std::vector<OfferedStream> streams;  // as listed at the preroll
        AudioStreamMembers members;
        bool startChoice = false;  // a track asked for before the streams were known
        int startTrack = 0;
        int asks = 0;      // start choices asked
        int choseAsk = 0;  // the ask the first sound was chosen for
    };

    // Releases the camera, then takes `mode` (BackgroundSource) for the next
    // CreateGraph.
    void SetBackgroundSource(int mode);
    // Adds the first camera to the pipeline and links it to the renderer;
    // false when there is no camera.
    bool AddFirstCamera();
    // Links the camera to the renderer; true when linked or already held.
    bool StartCameraPreview();
    // Lets go of the camera and its preview chain.
    void ReleaseCamera();

    // Frames taken from the pipeline since CreateGraph; 0 without one.
    int FramesReceived() const;
    // The pipeline, for diagnostics and tests; null while closed.
    using PlaybinTransport::Pipeline;

    // 1: the newer renderer fills the rectangle without keeping the aspect
    // ratio. The main frame writes it before each background video.
    int stretch = 0;

private:
    bool IsFileSource() const;
    bool MakeFilePipeline();
    bool MakeCameraPipeline();
    void AddBlackStandIn();
    bool RendererLinked() const;
    void ReleaseInterfaces();
    // Enables stream `index` of `streams`; a running song restarts from
    // where it stands on it.
    void TakeAudioStream(const std::vector<OfferedStream>& streams, int index);
    // On a streaming thread, at the first sound of a start: the audio stream
    // the start's choice enables among the audio streams `names`; -1 for none.
    static int ChooseAtFirstSound(const std::shared_ptr<StreamShare>& share,
                                  const std::vector<std::u16string>& names);
    // On the worker: the streams are known; a start's choice asked too late
    // for the first sound is made.
    static void ChooseAtPreroll(GstElement* pipeline, const std::shared_ptr<StreamShare>& share,
                                const std::shared_ptr<VidAudioSampleGrabber>& grabber,
                                PipelineSession& session);

    int rendererFlag_ = 0;
    int rendererChoice_ = 0;
    int background_ = 0;
    std::filesystem::path mediaPath_;
    int sourceMode_ = kBackgroundVideo;

    // The pipeline (PlaybinTransport) is a playbin for a file, a plain
    // pipeline for the camera.
    std::unique_ptr<VideoRenderer> renderer_;
    GstElement* videoSink_ = nullptr;      // the renderer's element, or a stand-in without it
    GstElement* cameraFilter_ = nullptr;   // the camera source
    GstElement* cameraPreview_ = nullptr;  // the conversion that links it to the renderer

    std::shared_ptr<StreamShare> streams_;
};
