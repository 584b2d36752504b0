#pragma once

#include "control/media_adapter.h"
#include "control/song_path.h"
#include "screen/program_state.h"

class DisplayTimers;
class MediaEngine;
class SongOpener;
struct PlaybackContext;

// A song on one of the GStreamer players (the audio or the video player):
// pause, resume, times, volume, tempo and key are the same calls on either,
// each doing nothing before the player was made.
class EngineMedia : public MediaAdapter {
public:
    void Pause() override;
    void Resume() override;
    bool Times(long* position, long* length) override;
    void SetVolume(long level) override;
    double StepRate(bool faster) override;
    void SetPitch(int semitones) override;
    // Gives a new song on the player the key and tempo the singer chose
    // while it was being asked for.
    void GiveChosenKeyAndTempo();

protected:
    EngineMedia(PlaybackContext& context, SongOpener& opener) : context_(context), opener_(opener) {}
    // The player; null before it was made.
    virtual MediaEngine* Engine() const = 0;
    // Stops and closes the player when it is open.
    void StopEngine();

    PlaybackContext& context_;
    SongOpener& opener_;
};

// The audio player with an audio song on it.
class AudioMedia : public EngineMedia {
public:
    AudioMedia(PlaybackContext& context, SongOpener& opener) : EngineMedia(context, opener) {}

    MediaOffers Offers() const override;
    void Start(const QString& path) override;
    void Stop() override;
    TrackChange NextTrack() override;
    QEvent::Type EndNotice() const override;
    bool OwnsNotice(const EngineEvent& event) const override;
    bool OwnsAnswer(const EngineEvent& event) const override;
    void OnPositionTick(PositionTick& tick) override;

protected:
    MediaEngine* Engine() const override;
};

// An audio song with a CD+G picture: stopped, the picture goes with it.
class CdgMedia final : public AudioMedia {
public:
    using AudioMedia::AudioMedia;
    void Stop() override;
};

// The applause after a song, on the audio player: it pauses, resumes, takes
// the volume and ends; tempo, key and track are not its own.
class ApplauseMedia final : public AudioMedia {
public:
    using AudioMedia::AudioMedia;
    MediaOffers Offers() const override;
    // The applause file, as kind 4.
    void Start(const QString& path) override;
    double StepRate(bool) override { return 0.0; }
    void SetPitch(int) override {}
    TrackChange NextTrack() override { return {}; }
    // Nothing of the song's times or lyrics while it sounds.
    void OnPositionTick(PositionTick&) override {}
};

// The MIDI player; it exists only when a MIDI output opened.
class MidiMedia final : public MediaAdapter {
public:
    MidiMedia(PlaybackContext& context, SongOpener& opener) : context_(context), opener_(opener) {}

    MediaOffers Offers() const override;
    void Start(const QString& path) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    bool Resumable() const override;
    bool Times(long* position, long* length) override;
    void SetVolume(long level) override;
    double StepRate(bool faster) override;
    void SetPitch(int semitones) override;
    TrackChange NextTrack() override;
    QEvent::Type EndNotice() const override;
    bool OwnsNotice(const EngineEvent& event) const override;
    void HoldAtLostEnd() override;
    void OnPositionTick(PositionTick& tick) override;

private:
    PlaybackContext& context_;
    SongOpener& opener_;
};

// The video player with a song's own video on it.
class VideoMedia final : public EngineMedia {
public:
    VideoMedia(PlaybackContext& context, DisplayTimers& timers, SongOpener& opener)
        : EngineMedia(context, opener), timers_(timers)
    {
    }

    MediaOffers Offers() const override;
    void Start(const QString& path) override;
    void Stop() override;
    TrackChange NextTrack() override;
    void Seek(int ms) override;
    QEvent::Type EndNotice() const override;
    bool OwnsNotice(const EngineEvent& event) const override;
    bool OwnsAnswer(const EngineEvent& event) const override;
    void OnPositionTick(PositionTick& tick) override;

private:
    MediaEngine* Engine() const override;

    DisplayTimers& timers_;
};

// The Flash movie player, reached through the Flash hooks; its end is
// reported by the runtime, never watched for.
class FlashMedia final : public MediaAdapter {
public:
    FlashMedia(PlaybackContext& context, DisplayTimers& timers, SongOpener& opener)
        : context_(context), timers_(timers), opener_(opener)
    {
    }

    MediaOffers Offers() const override;
    void Start(const QString& path) override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    bool Times(long*, long*) override { return false; }
    void SetVolume(long level) override;
    double StepRate(bool) override { return 0.0; }
    void SetPitch(int) override {}
    TrackChange NextTrack() override { return {}; }
    QEvent::Type EndNotice() const override;
    bool OwnsNotice(const EngineEvent& event) const override;
    void OnPositionTick(PositionTick& tick) override;

private:
    PlaybackContext& context_;
    DisplayTimers& timers_;
    SongOpener& opener_;
};

// The adapter of each media kind, and the choice among them.
class MediaAdapters {
public:
    MediaAdapters(PlaybackContext& context, DisplayTimers& timers, SongOpener& opener)
        : audio(context, opener), cdg(context, opener), applause(context, opener), midi(context, opener),
          video(context, timers, opener), flash(context, timers, opener), context_(context)
    {
    }

    // The adapter of the song now current: its media kind, and for an audio
    // song whether it shows a CD+G picture.
    MediaAdapter& Current();
    // The adapter of media kind `kind` (an audio song's whatever its picture).
    MediaAdapter& ForKind(MediaKind kind);
    // The adapter that plays a song of type `type` (not a zip song: none).
    MediaAdapter* ForSong(SongPathKind type);
    // The adapter whose engine posts `type` (the applause's is the audio
    // song's); null for any other type.
    const MediaAdapter* ForNotice(QEvent::Type type) const;

    AudioMedia audio;
    CdgMedia cdg;
    ApplauseMedia applause;
    MidiMedia midi;
    VideoMedia video;
    FlashMedia flash;

private:
    PlaybackContext& context_;
};
