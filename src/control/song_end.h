#pragma once

#include "engines/engine_notice.h"

#include <QString>

#include <functional>

class SongMoves;
class SongOpener;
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

// What happens when a song ends. A song's end (or abort) shows the score
// and plays the applause when scoring is on; the applause's end, or the
// song's end with scoring off, takes the next song (SongMoves::TakeNext).
// The applause never outlives the song it follows: next, previous, replay,
// stop and a new song end it, and an applause that cannot play or breaks
// counts as ended. The end of the song heard while the next one is being
// opened only stops it. No user command runs on the way.
// User-interface thread only.
class SongEnd {
public:
    SongEnd(PlaybackContext& context, SongOpener& opener, SongMoves& moves)
        : context_(context), opener_(opener), moves_(moves)
    {
    }

    // Where scores come from (RandomScore takes value % 30 + 70).
    std::function<unsigned()> randomSource = TimeSeededRandom;

    // Every engine's notification comes here: the adapter of its engine
    // says whether it is its own (MediaAdapter::OwnsNotice: what a player
    // that closed or moved on to another song left in the queue is dropped),
    // the rest is read by DecodeEngineEvent and handed to the end of its
    // kind below.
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

private:
    // What a player answers of a start, pause or resume it was asked for
    // (the opener's EngineAnswers, and the applause's failed start here);
    // false for any other event.
    bool OnStartEvent(const EngineEvent& event);
    // A notice of the engine that posts `type`, stale or not.
    void OnNotice(QEvent::Type type, EngineNotice notice);
    // The audio player's song or applause played to its end or broke off.
    void OnAudioNotice(EngineNotice notice);
    void ApplauseEnded();
    void SongAborted();
    // The song heard ended while the next one is being opened: it only
    // stops (true); false when no song is being opened.
    bool EndedBeforeOpened();

    PlaybackContext& context_;
    SongOpener& opener_;
    SongMoves& moves_;
};
