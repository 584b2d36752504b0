#pragma once

#include "engines/engine_notice.h"

#include <QString>

#include <functional>

class PlayList;
class SongOpener;
class SongReservations;
class TransportCommands;
struct PlaybackContext;

// The score screen's comments by band.
inline constexpr char16_t kScoreFair[] = u"Bạn hát khá tốt";                    // 70 to 79
inline constexpr char16_t kScoreGreat[] = u"Bạn hát rất tuyệt";                 // 80 to 89
inline constexpr char16_t kScoreStar[] = u"Wow, sao bạn không làm ca sĩ?";      // 90 to 99

// The comment for a score of 70 to 99.
QString ScoreComment(int score);
// A score of 70 to 99 from a raw random value (value % 30 + 70).
int ScoreFromRandom(unsigned value);
// The runtime's generator seeded with the time in seconds, then one value.
unsigned TimeSeededRandom();

// What happens when a song ends, and the commands that move between songs.
// A song's end (or abort) shows the score and plays the applause when
// scoring is on; the applause's end, or the song's end with scoring off,
// takes the next song from the reserved queue or the play list. The
// applause never outlives the song it follows: next, previous, replay, stop
// and a new song end it, and an applause that cannot play or breaks counts
// as ended. User-interface thread only.
class SongEnd {
public:
    SongEnd(PlaybackContext& context, SongOpener& opener, TransportCommands& transport)
        : context_(context), opener_(opener), transport_(transport)
    {
    }

    // Where scores come from (RandomScore takes value % 30 + 70).
    std::function<unsigned()> randomSource = TimeSeededRandom;
    // The reserved-song queue; null: none, and nothing is taken from it.
    SongReservations* reservations = nullptr;
    // The play list; null: none, and nothing is taken from it.
    PlayList* playList = nullptr;

    // Every engine's notification comes here: what a player that closed or
    // moved on to another song left in the queue is dropped (the event does
    // not carry the generation of what its engine plays now), the rest is
    // read by DecodeEngineEvent and handed to the end of its kind below.
    void OnEngineEvent(const EngineEvent& event);

    // The MIDI song played to its end.
    void OnMidiEnded();
    // The Flash movie played to its end, or its runtime gave up on it (the
    // status line says so): it stops as the stop command stops it, then
    // score or next song.
    void OnFlashEnded();
    // A video reached its end: the background loops, a video song ends.
    void OnVideoEnded();
    // The video window's video broke off: a video song ends as if played out.
    void OnSongAborted();
    // The song of the current kind stands still at its end and its end will
    // not come (SongEndWatch): it ends as if played out.
    void OnEndLost();

    // Score or next song, as every end of a song takes it.
    void FinishSong();
    // The applause plays, and the screen shows a score and its comment.
    void ShowScore();
    // 70 to 99.
    int RandomScore();

    // Ctrl+N, Next Track: the next song of the queue or the play list.
    void OnNextSong();
    // Ctrl+R, Previous Track: the play list's song before, or the current
    // song again while songs are reserved; at the first row (or with no
    // current song) the song stops as the stop command stops it.
    void OnPrevious();
    // Ctrl+P, Play/Pause: the current song again from its start, under the
    // title it showed.
    void OnPlayCurrent();
    // The play list's next / previous row; false at its last / first row.
    bool PlayNextInList();
    bool PlayPreviousInList();

private:
    bool FromPlayingEngine(const EngineEvent& event) const;
    // What a player reports of a start it was asked for (EC_STARTED,
    // EC_START_FAILED, EC_AUDIO_STREAM); false for any other event.
    bool OnStartEvent(const EngineEvent& event);
    // A notice of the engine that posts `type`, stale or not.
    void OnNotice(QEvent::Type type, EngineNotice notice);
    // The audio player's song or applause played to its end or broke off.
    void OnAudioNotice(EngineNotice notice);
    void ApplauseEnded();
    void SongAborted();

    PlaybackContext& context_;
    SongOpener& opener_;
    TransportCommands& transport_;
};
