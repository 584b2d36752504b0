#pragma once

#include "engines/audio_stream_choice.h"
#include "engines/channel_mode.h"
#include "engines/media_engine.h"
#include "engines/player_state.h"
#include "platform/engine_event.h"
#include "platform/result.h"

#include <QRect>

#include <gst/gst.h>

#include <cstdint>
#include <filesystem>
#include <memory>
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
// Lives on the user-interface thread.
class CDShowPlayer : public MediaEngine {
public:
    // `rendererFlag`: 1 on the newer platform renderer, which letterboxes
    // unless `stretch` is set; 0 always stretches.
    explicit CDShowPlayer(int rendererFlag);
    ~CDShowPlayer() override;
    CDShowPlayer(const CDShowPlayer&) = delete;
    CDShowPlayer& operator=(const CDShowPlayer&) = delete;

    // Stores the renderer flag and the renderer choice it gives.
    void SetRendererMode(int rendererFlag);
    // 1: build the key-shift element into every song video's pipeline. The
    // main frame sets it after construction when EffectFilterInstalled().
    void SetEffectFilter(int use);
    // Sink for a song video's sound as a launch description ("fakesink
    // sync=true"); empty for the desktop's default output. From the next Open.
    void SetAudioSink(const std::string& description);
    // The file to open, and whether it is the silent background (1) or a
    // song's own video (0). Any length.
    void SetMediaPath(const std::filesystem::path& path, int background);

    // Makes a new pipeline with its renderer, closing one held before; in
    // camera mode it adds the camera. False when no pipeline could be made.
    bool CreateGraph();
    // Sets the pipeline up to play into `pictureWindow` (none when null) at
    // `rect`, its events going to the window's event target. E_FAIL when a
    // file is needed and the media path is empty, or without a pipeline;
    // else S_OK (a file that will not play makes Pause and Run fail).
    HRESULT Open(VideoPictureSink* pictureWindow, const QRect* rect);
    // Moves the picture to `rect` in the picture window; nothing before Open.
    void SetVideoPosition(const QRect* rect);
    // Stops and drops the pipeline; state 0. The camera stays until
    // ReleaseCamera or the next SetBackgroundSource.
    void Close() override;

    int GetState() const override { return state; }
    // Play, pause, stop, each with a bounded wait for the pipeline. 1 on
    // success; 0 when closed, when the change fails or times out (state kept).
    int Run() override;
    int Pause() override;
    int Stop() override;

    // Position and length in ms; 0 when closed or unknown.
    long GetPosition() override;
    long GetDuration() override;
    // Seeks to `position` in 100-ns units at the current tempo.
    void Seek(std::int64_t position) override;
    // Seeks to the start; the background loops so at each end of stream.
    void Rewind();
    // Volume in hundredths of a decibel, -10000 (silent) to 0 (full).
    void SetVolume(long level) override;
    // One tempo step, keeping the key and the position in media time; the
    // rate now in effect, 0.0 when closed.
    double ChangeRate(bool faster) override;
    // Channel mode 0, 1, 2, 3 for song videos; kept for the next video.
    void SetStereo() override;
    void SetLeftChannel() override;
    void SetRightChannel() override;
    void SetSwapChannels() override;
    // Key shift in semitones; nothing without the key-shift element (always
    // nothing for the background).
    void SetPitch(int semitones) override;

    // Enables the karaoke (0) or music (1) audio stream chosen by name; true
    // when a stream was enabled.
    bool SelectDefaultAudioTrack(int track);
    // Enables the audio stream with this 1-based number.
    void SelectAudioStream(int number);
    int GetAudioStreamCount() const { return streams_.audioStreamCount; }
    int GetCurrentAudioStream() const { return streams_.currentAudioStream; }
    // The names of the streams the open file offers, video first, as the
    // stream choice sees them.
    std::vector<OfferedStream> OfferedStreams() const;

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

    // Takes the code and parameters of a WM_VIDEO_GRAPH_EVENT that this
    // player's current pipeline posted. False for one a closed pipeline left.
    bool GetEvent(const EngineEvent& event, long* code, long* param1, long* param2) const;

    // Frames taken from the pipeline since CreateGraph; 0 without one.
    int FramesReceived() const;
    // The pipeline, for diagnostics and tests; null while closed.
    GstElement* Pipeline() const { return pipeline_; }

    // 1: the newer renderer fills the rectangle without keeping the aspect
    // ratio. The main frame writes it before each background video.
    int stretch = 0;
    // PlayerState; the main frame and the video window read it directly.
    int state = kPlayerClosed;

private:
    bool IsFileSource() const;
    bool MakePlaybin();
    bool MakeCameraPipeline();
    void AddBlackStandIn();
    bool RendererLinked() const;
    void SetupInterfaces(VideoPictureSink* pictureWindow);
    void ReleaseInterfaces();
    int ChangeState(GstState wanted, int newState);
    void ApplyRate();
    bool CurrentPosition(std::int64_t* position);

    int rendererFlag_ = 0;
    int rendererChoice_ = 0;
    int useEffect_ = 0;
    std::string sinkDescription_;
    int background_ = 0;
    std::filesystem::path mediaPath_;
    int sourceMode_ = kBackgroundVideo;

    GstElement* pipeline_ = nullptr;  // playbin for a file, a plain pipeline for the camera
    bool isPlaybin_ = false;
    std::unique_ptr<VideoRenderer> renderer_;
    GstElement* videoSink_ = nullptr;      // the renderer's element, or a stand-in without it
    GstElement* pitch_ = nullptr;          // key-shift element of a song video's pipeline
    GstElement* cameraFilter_ = nullptr;   // the camera source
    GstElement* cameraPreview_ = nullptr;  // the conversion that links it to the renderer
    std::uint64_t generation_ = 0;         // of the open pipeline; 0 while closed
    double rate_ = 1.0;                    // tempo asked for
    double segmentRate_ = 1.0;             // tempo the pipeline plays at now
    std::int64_t lastPosition_ = 0;        // ns, last known or sought

    AudioStreamMembers streams_;
    VidAudioSampleGrabber grabber_;
};
