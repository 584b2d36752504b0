#include "engines/audio_player.h"

#include "engines/audio_queue.h"
#include "engines/audio_stream_gate.h"
#include "engines/gst_helpers.h"
#include "engines/pipeline_session.h"

int NextAudioStreamIndex(int storedIndex, int streamCount)
{
    if (storedIndex < 0 || storedIndex >= streamCount)
        return -1;
    // Every stream playbin counts here is audio, so the first step of the
    // downward walk is the one taken, unless it comes back to where it started.
    int index = storedIndex - 1;
    if (index < 0)
        index = streamCount - 1;
    return index == storedIndex ? -1 : index;
}

CDShowAudioPlayer::CDShowAudioPlayer() : PlaybinTransport(WM_AUDIO_GRAPH_EVENT) {}

bool CDShowAudioPlayer::CreateGraph()
{
    // A pipeline held before would otherwise play on unseen.
    Close();
    if (!EnsureGstInitialized())
        return false;
    if (!MakePlaybin(nullptr))
        return false;
    ShortenAudioQueue(Pipeline());
    return true;
}

HRESULT CDShowAudioPlayer::Open(QObject* window)
{
    ReleaseInterfaces();
    if (!Pipeline() || mediaPath.empty())
        return E_FAIL;

    // The file, whatever its name holds: decoded sound only, volume applied in software.
    SetFile(mediaPath, kPlayFlagAudio | kPlayFlagSoftVolume);
    BuildAudioSide();

    // Tempo and stream choice belong to the file now opened.
    ResetTempo();
    steps_ = std::make_shared<StreamSteps>();
    trackToggle_ = 0;

    SetupInterfaces(window, [steps = steps_](GstElement*, PipelineSession& session) {
        // The switches asked while the start was on its way, now that the
        // streams are counted.
        int index = 0;
        {
            std::lock_guard lock(steps->mutex);
            steps->counted = true;
            steps->count = session.AudioStreamCount();
            for (; steps->waiting > 0; --steps->waiting) {
                const int next = NextAudioStreamIndex(steps->index, steps->count);
                if (next < 0)
                    break;
                steps->index = next;
            }
            steps->waiting = 0;
            index = steps->index;
        }
        if (index != 0 && session.Streams())
            session.Streams()->Choose(index);
    });
    return S_OK;
}

bool CDShowAudioPlayer::NextAudioStream()
{
    PipelineSession* session = Session();
    if (!session)
        return false;
    int next = -1;
    {
        std::lock_guard lock(steps_->mutex);
        if (!steps_->counted) {
            ++steps_->waiting;
        } else {
            next = NextAudioStreamIndex(steps_->index, steps_->count);
            if (next < 0)
                return false;
            steps_->index = next;
        }
    }
    if (next >= 0)
        session->RequestAudioStream(next, false);
    trackToggle_ ^= 1;
    return true;
}

int CDShowAudioPlayer::GetTrackToggle() const
{
    std::lock_guard lock(steps_->mutex);
    return steps_->counted && steps_->count < 2 ? 0 : trackToggle_;
}
