#pragma once

class PlayList;
class SongOpener;
class SongReservations;
class TransportCommands;
struct PlaybackContext;

// The moves between songs: the singer's next, previous and replay, and the
// next song after one has ended. Each takes its song from the reserved queue
// or the play list. A song being opened (a zip song taken out) is the
// current one: Next moves on from it, Previous goes back from it.
// User-interface thread only.
class SongMoves {
public:
    SongMoves(PlaybackContext& context, SongOpener& opener, TransportCommands& transport)
        : context_(context), opener_(opener), transport_(transport)
    {
    }

    // The reserved-song queue; null: none, and nothing is taken from it.
    SongReservations* reservations = nullptr;
    // The play list; null: none, and nothing is taken from it.
    PlayList* playList = nullptr;

    // Ctrl+N, Next Track: what plays or is being opened stops, then the next
    // song follows as after an end.
    void OnNextSong();
    // After a song (or its applause) ended: what is left of it stops and the
    // next song of the queue or the play list starts; with none the
    // background video comes back.
    void TakeNext();
    // Ctrl+R, Previous Track: the play list's song before, or the current
    // song again while songs are reserved; at the first row (or with no
    // current song) the song stops as the stop command stops it.
    void OnPrevious();
    // Ctrl+P, Play/Pause: the current song again from its start, under the
    // title it showed.
    void OnPlayCurrent();
    // The player window's play button: what sounds pauses (the applause
    // too), what stands paused resumes, else the current song plays again.
    void PlayOrPause();
    // The play list's next / previous row; false at its last / first row.
    bool PlayNextInList();
    bool PlayPreviousInList();

private:
    PlaybackContext& context_;
    SongOpener& opener_;
    TransportCommands& transport_;
};
