#pragma once

#include "control/lyric_step.h"

#include <QEvent>

class EngineEvent;

// What the player of a media kind offers the singer's controls.
struct MediaOffers {
    bool rate = false;         // tempo steps
    bool pitch = false;        // key steps
    bool seek = false;         // the position bar moves the song
    bool ownPicture = false;   // the song shows its own picture in the background video's place
    bool endWatched = false;   // SongEndWatch looks for an end that is never reported
};

// What Ctrl+F12 did on the player of the current kind.
struct TrackChange {
    enum What {
        kNothing,  // nothing to switch
        kTrack,    // `number` is the audio track now heard
        kMelody,   // the melody switch of MIDI songs is the track
        kChannel,  // no second track: the channel is switched instead
    };
    What what = kNothing;
    int number = 0;
};

// What the 30 ms position tick does with the song that plays (LyricFeed):
// the adapter of its kind reads the position and says what follows from it.
class PositionTick {
public:
    virtual ~PositionTick() = default;
    // The player window's elapsed and total times.
    virtual void ShowTimes(long elapsed, long total) = 0;
    // The timed lyrics step on `position` read on `clock`; `present`: the
    // player that gives it exists.
    virtual void StepLyrics(LyricClock clock, long position, bool present) = 0;
    // A song without timed lyrics: its titles go once `position` passes the
    // titles' time; `keepScore`: not while the score shows.
    virtual void ClearTitlesAfter(long position, bool keepScore) = 0;
    // The CD+G picture at `position`.
    virtual void ShowCdgAt(long position) = 0;
};

// One media kind's player as the program drives it: the transport, the sound
// settings and what the kind offers, whatever engine lies below (the audio
// player for audio songs, CD+G songs and the applause, the MIDI player, the
// video player, the Flash player). Each call does nothing when the engine it
// needs does not exist. Each kind has one way in (Start) and one way out
// (Stop). What comes of a start, a pause and a resume goes to the owner of
// what plays (NowPlaying) as the engine's answer: at once from an engine
// whose calls answer for themselves, else from its event (SongEnd).
// User-interface thread only.
class MediaAdapter {
public:
    virtual ~MediaAdapter() = default;

    virtual MediaOffers Offers() const = 0;
    // Stops what played before and starts the song at `path` on its engine;
    // a song that cannot start goes to SongOpener::SongFailed.
    virtual void Start(const QString& path) = 0;
    // Stops the song on its engine and empties the screen of it; the owner's
    // teardown of what plays runs it once a song (SongOpener::StopHeard).
    virtual void Stop() = 0;
    // Halts the song where it stands / continues it from there (a song still
    // starting: it stands paused once prerolled / plays once started).
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Whether there is a song to continue at all (a MIDI song without a MIDI
    // output never started).
    virtual bool Resumable() const { return true; }
    // Position and length in ms; false without an engine to ask.
    virtual bool Times(long* position, long* length) = 0;
    // Volume in hundredths of a decibel (-10000..0).
    virtual void SetVolume(long level) = 0;
    // One tempo step faster or slower; the rate to show, 0 for none.
    virtual double StepRate(bool faster) = 0;
    // Key in semitones relative to the song (only where Offers().pitch).
    virtual void SetPitch(int semitones) = 0;
    // Ctrl+F12: the next audio track where the kind has one.
    virtual TrackChange NextTrack() = 0;
    // Moves the song to `ms` from its start (only where Offers().seek).
    virtual void Seek(int ms) { (void)ms; }
    // The notification its engine posts at the song's end (QEvent::None: none).
    virtual QEvent::Type EndNotice() const = 0;
    // Whether `event` (of type EndNotice()) comes from what its engine plays
    // now: what a player that closed or moved on left behind is not.
    virtual bool OwnsNotice(const EngineEvent& event) const = 0;
    // Whether an answer to a start, pause or resume (of type EndNotice())
    // comes from what its engine holds open now, whatever state it is in.
    virtual bool OwnsAnswer(const EngineEvent& event) const { return OwnsNotice(event); }
    // An end its engine never reported: the engine is left as a reported end
    // leaves it.
    virtual void HoldAtLostEnd() {}
    // The position tick's work for this kind (nothing: the applause).
    virtual void OnPositionTick(PositionTick& tick) { (void)tick; }
};
