#pragma once

#include "engines/channel_mode.h"
#include "engines/media_engine.h"
#include "engines/player_state.h"
#include "platform/engine_event.h"

#include <gst/gst.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AudioStreamGate;
class PipelineSession;
class QObject;

// playbin's GstPlayFlags the players use.
inline constexpr int kPlayFlagVideo = 1 << 0;
inline constexpr int kPlayFlagAudio = 1 << 1;
inline constexpr int kPlayFlagSoftVolume = 1 << 4;

// What the audio and the video player do alike with their GStreamer pipeline:
// the state changes, position and length, the tempo kept here and in the
// pipeline, volume, the audio side of a playbin (channel-mode rewrite,
// key-shift element, injected sink) and the bus events tagged with the
// pipeline's generation. Each player builds and opens its own pipeline.
// Lives on the UI thread, which never waits on the pipeline: each open
// pipeline has a worker of its own (PipelineSession) that makes the calls
// that wait (state changes, seeks, stream switches, the teardown to NULL);
// what comes of them arrives as events of the pipeline's generation.
class PlaybinTransport : public MediaEngine {
public:
    // `eventType`: the WM_ number this player's graph events carry.
    explicit PlaybinTransport(QEvent::Type eventType);
    ~PlaybinTransport() override;
    PlaybinTransport(const PlaybinTransport&) = delete;
    PlaybinTransport& operator=(const PlaybinTransport&) = delete;

    int GetState() const override { return state; }

    // 1: build the key-shift element into every pipeline with sound. The main
    // frame sets it right after construction when EffectFilterInstalled().
    void SetEffectFilter(int use);
    // Sink for the sound as a launch description ("pulsesink device=x",
    // "fakesink sync=true"); empty for the desktop's default output. From the next Open.
    void SetAudioSink(const std::string& description);

    // Play, pause, stop: asked of the pipeline's worker, which waits a bounded
    // time for the pipeline to get there. 1 when asked (`state` is the state
    // asked for); 0 when closed. A start that never prerolls or plays comes
    // back as EC_START_FAILED, a later change that fails as EC_ERRORABORT,
    // the first time the pipeline plays as EC_STARTED.
    int Run() override;
    int Pause() override;
    int Stop() override;
    // Stops and drops the pipeline (taken to NULL on its worker); state 0.
    // Never waits: a player destroyed with pipelines still going down leaves
    // them to their workers (see WaitForPipelineWorkers).
    void Close() override;

    // Playing position and length in ms, as the worker last read them (the
    // position run on since while playing, by at most 60 ms); each call asks
    // the worker for a new reading. 0 when closed or unknown. While a seek
    // settles the position is the one last seen or sought.
    long GetPosition() override;
    long GetDuration() override;
    // Volume in hundredths of a decibel, -10000 (silent) to 0 (full); only a
    // playbin has a volume.
    void SetVolume(long level) override;
    // One tempo step faster or slower (0.5 to 2.0 in steps of 0.05), keeping the
    // key and the position in media time. With the key-shift element the
    // element stretches the sound without a flush; without it, a flushing seek
    // at the new rate. The rate asked for; 0.0 when closed. Steps in a row
    // supersede one another while the worker is busy: the last one is made.
    double ChangeRate(bool faster) override;
    // The tempo `rate` (kept within 0.5 to 2.0) for the media now open,
    // applied as a ChangeRate step is; nothing when closed.
    void SetRate(double rate) override;

    // Channel mode 0, 1, 2, 3; effective from the next samples, also while
    // playing, and kept for the next pipeline.
    void SetStereo() override;
    void SetLeftChannel() override;
    void SetRightChannel() override;
    void SetSwapChannels() override;
    // Key shift in semitones (positive up); nothing without the key-shift element.
    void SetPitch(int semitones) override;

    // Takes the code and parameters of a graph event that this player's current
    // pipeline posted. False for another type or one a closed pipeline left behind.
    bool GetEvent(const EngineEvent& event, long* code, long* param1, long* param2) const;

    // Whether the start asked for has neither played nor failed yet.
    bool StartPending() const override;
    // The worker tells what comes of each request.
    bool AnswersByEvent() const override { return true; }
    // Waits at most `limit` until the worker has made every request asked
    // so far and every pipeline closed before is down. For tests: the
    // program never waits on it.
    bool WaitForRequests(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // PlayerState asked for; the main frame reads it directly.
    int state = kPlayerClosed;

protected:
    // Holds `made` (a new, floating pipeline) as the pipeline; `isPlaybin` when
    // it is a playbin. False for null.
    bool TakePipeline(GstElement* made, bool isPlaybin);
    // Makes a playbin named `name` (null: GStreamer's own name) and holds it.
    bool MakePlaybin(const char* name);
    // The pipeline, null while none is held; whether it is a playbin (not a
    // plain pipeline such as the camera's).
    GstElement* Pipeline() const { return pipeline_; }
    bool IsPlaybin() const { return isPlaybin_; }

    // Points the playbin at the file `path`, whatever its name holds, with
    // the GstPlayFlags `flags`. The next session checks on its worker that a
    // regular file stands there before the pipeline opens it (a FIFO would
    // hold it; a slow share holds only the worker): anything else is a
    // failed start.
    void SetFile(const std::filesystem::path& path, int flags);
    // Puts the channel-mode rewrite, the key-shift element (with the effect
    // filter on and installed) and the injected sink into the playbin.
    void BuildAudioSide();
    // Makes `pictureSink` (a video sink) keep in step with the tempo changes
    // of the key-shift element; call after BuildAudioSide.
    void FollowTempoOn(GstElement* pictureSink);
    // Tempo and position belong to the media now opened: 1.0 and 0.
    void ResetTempo();
    // Starts the pipeline's worker and sends the events of a new generation
    // to `target` (none when null); stopped. `onPrerolled` runs on the worker
    // once the pipeline first prerolled, before it plays. A playbin's audio
    // stream is chosen by an AudioStreamGate, which asks `startChoice` at
    // the first sound of each start. Waits for nothing; only the worker of
    // a pipeline opened again waits (bounded) until its last opening's
    // worker took it down.
    void SetupInterfaces(QObject* target,
                         std::function<void(GstElement* pipeline, PipelineSession& session)> onPrerolled = nullptr,
                         std::function<int(const std::vector<std::u16string>& names)> startChoice = nullptr);
    // Ends the pipeline's events and hands it to its worker, which takes it
    // to NULL, then runs `afterNull` (letting go of what its streaming
    // threads read) and lets go of the key-shift element; closed. Never waits.
    void ReleaseInterfaces(std::vector<std::function<void()>> afterNull = {});
    // Drops the pipeline itself; call after ReleaseInterfaces.
    void DropPipeline();
    // Seeks to `nanoseconds` at the tempo asked for; false when closed.
    bool SeekKeepingTempo(std::int64_t nanoseconds);
    // The open pipeline's session; null while closed.
    PipelineSession* Session() const { return session_.get(); }
    // The channel-mode rewrite, shared with the streaming threads.
    const std::shared_ptr<VidAudioSampleGrabber>& Grabber() const { return grabber_; }

private:
    int ChangeState(GstState wanted, int newState);
    std::function<void()> StopFollowingTempo();

    QEvent::Type eventType_;
    int useEffect_ = 0;
    std::string sinkDescription_;
    GstElement* pipeline_ = nullptr;
    std::filesystem::path source_;   // the file SetFile gave, for the next session
    bool isPlaybin_ = false;
    GstElement* pitch_ = nullptr;    // the key-shift element of the open pipeline
    GstPad* followPad_ = nullptr;    // picture sink pad following its tempo
    gulong followProbe_ = 0;
    std::uint64_t generation_ = 0;   // of the open pipeline; 0 while closed
    double rate_ = 1.0;              // tempo asked for
    std::shared_ptr<VidAudioSampleGrabber> grabber_ = std::make_shared<VidAudioSampleGrabber>();
    std::shared_ptr<PipelineSession> session_;
    // Sessions closed and maybe still taking their pipeline down.
    std::vector<std::shared_ptr<PipelineSession>> retired_;
};
