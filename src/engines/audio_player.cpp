#include "engines/audio_player.h"

#include "engines/audio_queue.h"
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
    if (!Pipeline() || mediaPath.empty() || IsRefusedSource(mediaPath))
        return E_FAIL;

    // The file, whatever its name holds: decoded sound only, volume applied in software.
    SetFile(mediaPath, kPlayFlagAudio | kPlayFlagSoftVolume);
    BuildAudioSide();

    // Tempo and stream choice belong to the file now opened.
    ResetTempo();
    audioStreamIndex_ = 0;
    trackToggle_ = 0;

    SetupInterfaces(window);
    return S_OK;
}

bool CDShowAudioPlayer::NextAudioStream()
{
    // The streams are counted once the pipeline prerolled; none before.
    PipelineSession* session = Session();
    if (!session)
        return false;
    const int next = NextAudioStreamIndex(audioStreamIndex_, session->AudioStreamCount());
    if (next < 0)
        return false;
    session->RequestAudioStream(next, false);
    audioStreamIndex_ = next;
    trackToggle_ ^= 1;
    return true;
}
