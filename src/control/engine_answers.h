#pragma once

class EngineEvent;
class SongOpener;
struct PlaybackContext;

// The one reader of what the GStreamer players answer of the starts,
// pauses and resumes asked of them (EC_STARTED, EC_PAUSED, EC_RESUMED,
// EC_START_FAILED, EC_AUDIO_STREAM): it moves the owner of what plays. An
// answer counts only from the pipeline its player holds open now (its
// generation), whatever state the player was asked for since; it is for the
// start of what is heard on that player (its token), or for the background
// video behind audio and MIDI songs. User-interface thread only.
class EngineAnswers {
public:
    EngineAnswers(PlaybackContext& context, SongOpener& opener) : context_(context), opener_(opener) {}

    // True when `event` was an answer and is done with (acted on, or stale);
    // false for anything else, and for the applause's failed start, which
    // ends the applause as the end of a song does (SongEnd).
    bool OnEvent(const EngineEvent& event);

private:
    PlaybackContext& context_;
    SongOpener& opener_;
};
