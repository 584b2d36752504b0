#pragma once

#include "control/song_reads.h"
#include "screen/program_state.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Dialogs;
class DisplayTimers;
class FileWorker;
class EngineAnswers;
class EngineEvent;
class LyricFeed;
class MediaAdapter;
class MediaAdapters;
class Profile;
class SoundRouting;
struct PlaybackContext;

// What the karaoke screen's status line says when a song cannot start.
inline constexpr char16_t kStatusCannotPlay[] = u"Không phát được bài hát";
inline constexpr char16_t kStatusNoMidiOutput[] = u"Không có đầu ra MIDI";
inline constexpr char16_t kStatusNoFlash[] = u"Chưa phát được bài Flash";
// What it says when it stops moving on after kMaxFailedStartsInRow songs in
// a row could not start.
inline constexpr char16_t kStatusFailedRun[] = u"Dừng: 10 bài không phát được";

// Songs in a row that may fail to start, nothing heard between them, before
// the program stops moving on (a list on a disk that is gone).
inline constexpr int kMaxFailedStartsInRow = 10;

// The message when the configured background video is missing.
inline constexpr char16_t kMissingBackgroundVideo[] =
    u"Kiêm Không Được Video Nền.  Dùng Video Nền Kèm Theo.";

// What StopCurrent leaves where a video or Flash song showed its picture.
enum class AfterPicture {
    // The background video comes back, the kind is audio again, the screen
    // and the player window are idle: a stop, a failed start, an audio or
    // MIDI song next (a zip song's too).
    kBackground,
    // Nothing more: the end of a song, before the next one is taken.
    kAsItIs,
    // The video player stops whatever it plays, the background included: a
    // video or Flash song is next.
    kNoVideo,
};

// What StopCurrent does with the applause after a song.
enum class ApplauseStop {
    kEnds,      // it ends with its score screen and the kind is audio again (stop, next song)
    kSilenced,  // only its sound stops (another song starts over it)
};

// Plays a song of any kind on the engine of its kind: stops what played
// before, loads the lyrics, starts the engine and the display timers, and
// tells the player window what can be controlled. Also runs the background
// video behind audio and MIDI songs and plays the applause. A song asked for
// is current at once (NowPlaying::BeginSong); it plays once its engine
// answers (Started). A song that cannot start is reported on the screen and
// the program moves on to the next song, posted so that a list of bad files
// never recurses.
class SongOpener {
public:
    SongOpener(PlaybackContext& context, SoundRouting& sound, LyricFeed& feed,
               DisplayTimers& timers, Dialogs& dialogs, Profile& profile);
    ~SongOpener();
    SongOpener(const SongOpener&) = delete;
    SongOpener& operator=(const SongOpener&) = delete;

    // The program's own applause file and default background video.
    void SetMediaFiles(const QString& applause, const QString& defaultBackgroundVideo);
    // Song and background files are read on `worker` (null: on the calling thread).
    void ReadFilesOn(FileWorker* worker) { files_ = worker; }
    const QString& ApplauseFile() const { return applauseFile_; }

    // Plays `path` by its type; always 1 (the request was taken).
    int PlayFile(const QString& path);
    // Starts `path` as a song of `kind` (a zip song's item once taken out).
    void StartAs(MediaKind kind, const QString& path);
    // Starts the video player on a song's video (its path set); false when
    // it cannot open or run.
    bool StartSongVideo();
    // The engine of the start `token` plays (`paused`: it stands paused, as
    // asked while it started): the current song's phase moves, and a song
    // that started ends the run of failed starts.
    void Started(std::uint64_t token, bool paused);
    // A player's answer to a start, pause or resume (EngineAnswers): true
    // when `event` was one and is done with.
    bool OnEngineAnswer(const EngineEvent& event);
    // Reads what the song at `path` needs of its own file before its engine
    // starts (`lyricType`: a MIDI song's file, a KYM song's lyrics) on a
    // worker, then runs `then` with it, unless another song was asked for or
    // the singer stopped meanwhile. The song before plays on while it is
    // read. Without a worker, at once.
    void ReadSongThen(const QString& path, int lyricType, std::function<void(SongRead read)> then);
    // Kind 1 and kind 2 starts over what was read of the song (ReadSongThen;
    // an audio song may have nothing to read); false when the song could not start.
    bool PlayAudioFile(const QString& path, const SongRead& read = {});
    bool PlayMidiFile(const QString& path, SongRead read);
    // The applause after a song, as kind 4; false when it could not start.
    bool PlayApplause(const QString& path);
    // A MIDI song asked for while the MIDI output is still being opened
    // waits for it (MidiOutputKnown).
    void WaitForMidiOutput(const QString& path);
    // The MIDI output opened, or turned out not to: a MIDI song that waited
    // for it starts, or fails as one without an output does.
    void MidiOutputKnown();

    // Starts the audio player on its path; false when it cannot open or run.
    bool StartAudio();
    // Starts the video player on its path (a song's video or the background);
    // false when it cannot open or run.
    bool StartVideo();
    // The adapter of the song now current (its media kind).
    MediaAdapter& Current();
    // The one teardown of what is heard: its adapter stops, once for each
    // start on an engine, whichever way the song is left. False when
    // nothing was heard.
    bool StopHeard();
    // Stops what plays, whatever its kind; `picture` and `applause` say
    // what a video or Flash song and the applause leave behind.
    void StopCurrent(AfterPicture picture, ApplauseStop applause);
    // The applause stops, its score goes, and the kind is audio again.
    void EndApplause();
    // What plays stops as the stop command leaves it (the background video
    // back, no lyrics, the applause ended), without what only the singer's
    // stop does (a song being opened and a posted move-on are left alone):
    // the end of a video or Flash song, or nothing after one.
    void LeaveSong();
    // Each engine's song stops (the audio player's is the applause's too).
    void StopAudio();
    void StopMidi();
    void StopVideo();
    void StopFlash();

    // The players are made on first use; both always true.
    bool EnsureAudioPlayer();
    bool EnsureVideoPlayer();
    // The background video behind audio and MIDI songs.
    void EnsureBackgroundVideo();
    void StartBackgroundVideo();
    // After a settings change or the background switch: only for kinds 1 and 2.
    void RestartBackground();
    // The end of a video that is not the song (kind other than 3): the
    // background loops from its start. False when a video song ended.
    bool RewindBackground();

    // The song's lyrics by the type its path names (as read already, when
    // `read` holds them), and its title on the player window.
    void LoadSongLyrics(const QString& path, const SongRead& read = {});
    // The code-page choice the path suggests (see DetectLyricLanguage in song_path.h).
    int DetectLyricLanguage(const QString& path) const;
    // Applies a code-page choice (the "CodePage" setting wins when above 0)
    // to the lyric table and the screen's fonts.
    void ApplyCodePage(int choice);
    // The lyrics layer is always a transparent overlay here: nothing to do.
    void MakeLyricsLayered() {}

    // A song that cannot start: the status line says `text`, what is left
    // of it stops, and the next song follows (posted, and dropped when
    // another song starts first or the singer stops). After
    // kMaxFailedStartsInRow failed starts in a row the program stays
    // stopped and says so.
    void SongFailed(const char16_t* text);
    // Drops a posted move-on: the singer stopped.
    void CancelMoveOn();
    // Failed starts since a song last started or the singer chose one.
    int failedStartsInRow() const { return failedStartsInRow_; }

    // A zip song (the zip songs' opener fills it); unset: the song cannot play.
    std::function<void(const QString& path)> playZip;
    // Told first whenever PlayFile starts a song, with its path.
    std::function<void(const QString& path)> songStarting;
    // Ends a song still being prepared (a zip song being taken out); run by Stop.
    std::function<void()> cancelPending;
    void CancelPendingSong()
    {
        if (cancelPending)
            cancelPending();
    }
    // The next song, as the end of a song takes it; run (posted) after a song
    // that could not start.
    std::function<void()> nextSong;

private:
    bool StartVideo(bool background);
    void KeepTimersForSong();
    // The background video's file; nothing while it is looked for.
    std::optional<QString> BackgroundVideoPath();
    void BackgroundVideoFound(const QString& setting, const std::optional<QString>& found);

    PlaybackContext& context_;
    SoundRouting& sound_;
    LyricFeed& feed_;
    DisplayTimers& timers_;
    Dialogs& dialogs_;
    Profile& profile_;
    std::unique_ptr<MediaAdapters> media_;
    std::unique_ptr<EngineAnswers> answers_;
    QString applauseFile_;
    QString defaultBackgroundVideo_;
    FileWorker* files_ = nullptr;
    // The configured background video's file as found for its setting.
    std::optional<std::pair<QString, QString>> backgroundFound_;
    QString backgroundLookedFor_;   // the setting being looked for on the worker
    bool backgroundWaits_ = false;  // a background start waits for it
    // The MIDI song waiting for the MIDI output: its start and path.
    std::optional<std::pair<std::uint64_t, QString>> midiWaits_;
    int songCodePageChoice_ = 0;
    bool videoIsBackground_ = true;
    // Counts song starts: a posted move-on is dropped once another song started.
    std::uint64_t startCount_ = 0;
    int failedStartsInRow_ = 0;
    bool movingOn_ = false;  // the posted move-on runs
    QObject poster_;
};
