// Opening a song by its type: the branches of PlayFile, the lyric loading
// and the code page, and what happens when a song cannot start.
#include "control/song_opener.h"

#include "control/display_timers.h"
#include "control/engine_answers.h"
#include "control/file_worker.h"
#include "control/lyric_feed.h"
#include "control/media_adapters.h"
#include "control/playback_context.h"
#include "control/song_path.h"
#include "control/song_screen.h"
#include "control/sound_routing.h"
#include "screen/player_window.h"
#include "screen/video_area.h"
#include "songs/lyric_table.h"
#include "songs/vietnamese_encodings.h"

#include <QMetaObject>

SongOpener::SongOpener(PlaybackContext& context, SoundRouting& sound, LyricFeed& feed,
                       DisplayTimers& timers, Dialogs& dialogs, Profile& profile)
    : context_(context),
      sound_(sound),
      feed_(feed),
      timers_(timers),
      dialogs_(dialogs),
      profile_(profile),
      media_(std::make_unique<MediaAdapters>(context, timers, *this)),
      answers_(std::make_unique<EngineAnswers>(context, *this))
{
    context_.media = media_.get();
}

SongOpener::~SongOpener()
{
    context_.media = nullptr;
}

void SongOpener::SetMediaFiles(const QString& applause, const QString& defaultBackgroundVideo)
{
    applauseFile_ = applause;
    defaultBackgroundVideo_ = defaultBackgroundVideo;
}

int SongOpener::PlayFile(const QString& path)
{
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    ++startCount_;
    // A song the singer chose starts a new run of tries.
    if (!movingOn_)
        failedStartsInRow_ = 0;
    if (songStarting)
        songStarting(path);
    if (SongScreen* screen = context_.screen) {
        songCodePageChoice_ = DetectLyricLanguage(path);
        ApplyCodePage(songCodePageChoice_);
        screen->ResetNumber();
    }
    now.SetTempo(1.0f);
    now.SetKeyShift(0);
    // The song is current from now on; what plays goes on until its engine
    // start begins, and it plays once its engine answers.
    now.BeginSong(path);

    // The song's kind chooses its way in, once; a zip song is taken out first
    // and comes back through StartAs.
    const SongPathKind type = ClassifySongPath(path, context_.settings.UseOriginalVideo);
    if (MediaAdapter* media = media_->ForSong(type)) {
        media->Start(path);
    } else {
        now.SetSeekable(false);
        if (playZip)
            playZip(path);
        else
            SongFailed(kStatusCannotPlay);
    }
    return 1;
}

void SongOpener::StartAs(MediaKind kind, const QString& path)
{
    const NowPlaying::Batch batch(context_.now);
    media_->ForKind(kind).Start(path);
}

bool SongOpener::StartSongVideo()
{
    context_.now.EngineStarting(context_.now.token());
    videoIsBackground_ = false;
    return StartVideo(false);
}

bool SongOpener::OnEngineAnswer(const EngineEvent& event)
{
    return answers_->OnEvent(event);
}

void SongOpener::Started(std::uint64_t token, bool paused)
{
    NowPlaying& now = context_.now;
    const bool song = now.kind() != kMediaApplause;
    if (now.Started(token, paused) && song)
        failedStartsInRow_ = 0;
}

MediaAdapter& SongOpener::Current()
{
    return media_->Current();
}

bool SongOpener::StopHeard()
{
    // The adapter of what is heard: its kind is the current one until the
    // next song's way in sets its own, right after this.
    MediaAdapter& heard = Current();
    if (!context_.now.ReleaseHeard())
        return false;
    heard.Stop();
    return true;
}

void SongOpener::StopCurrent(AfterPicture picture, ApplauseStop applause)
{
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    feed_.DropPendingLyrics();
    // Silenced, the applause stops as the audio player's song would.
    if (now.kind() == kMediaApplause && applause == ApplauseStop::kEnds) {
        EndApplause();
        return;
    }
    MediaAdapter& current = Current();
    StopHeard();
    if (picture == AfterPicture::kNoVideo) {
        StopVideo();
    } else if (picture == AfterPicture::kBackground && current.Offers().ownPicture) {
        // The lines last shown go with the song, as they do for the others.
        if (SongScreen* screen = context_.screen) {
            screen->ResetLyrics();
            screen->SetState(kScreenIdle);
        }
        EnsureBackgroundVideo();
        now.SetKind(kMediaAudio);
    }
}

void SongOpener::EndApplause()
{
    const NowPlaying::Batch batch(context_.now);
    // The applause stops on the audio player, once.
    StopHeard();
    context_.now.SetKind(kMediaAudio);
    if (context_.screen)
        context_.screen->SetScoreScreen(0);
}

void SongOpener::LeaveSong()
{
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    now.SetSeekable(false);
    context_.table.count = 0;
    // A song being opened stays current: only the singer's stop ends it.
    if (!now.opening())
        now.Stop();
    // Video and Flash songs give way to the background video, the applause
    // ends with its score, a CD+G song takes its picture along.
    StopCurrent(AfterPicture::kBackground, ApplauseStop::kEnds);
}

void SongOpener::ReadSongThen(const QString& path, int lyricType, std::function<void(SongRead read)> then)
{
    // The song's text is read through the code page chosen for it.
    auto blank = std::make_shared<LyricTable>();
    blank->Init();
    blank->codePage = context_.table.codePage;
    blank->encodingChoice = context_.table.encodingChoice;
    ApplyCodePageChoice(*blank, EffectiveCodePageChoice(songCodePageChoice_, context_.settings.CodePage));
    const std::filesystem::path file = ToFsPath(path);
    if (!files_) {
        then(ReadSongFiles(file, lyricType, *blank));
        return;
    }
    // On a thread of its own: a read that hangs on a dead share holds only
    // this song, never the next one.
    const std::uint64_t token = context_.now.token();
    files_->RunAlone([this, file, lyricType, blank, token, then = std::move(then)]() -> std::function<void()> {
        auto read = std::make_shared<SongRead>(ReadSongFiles(file, lyricType, *blank));
        return [this, token, then, read] {
            NowPlaying& now = context_.now;
            if (!now.IsCurrent(token) || !now.opening())
                return;
            const NowPlaying::Batch batch(now);
            then(std::move(*read));
        };
    });
}

bool SongOpener::PlayAudioFile(const QString& path, const SongRead& read)
{
    ++startCount_;
    // What played before was taken down on the way in (StopHeard).
    LoadSongLyrics(path, read);
    EnsureAudioPlayer();
    context_.players.audio->SetMediaPath(ToFsPath(path));
    context_.now.SetPath(path);
    if (!StartAudio()) {
        SongFailed(kStatusCannotPlay);
        return false;
    }
    return true;
}

bool SongOpener::PlayApplause(const QString& path)
{
    NowPlaying& now = context_.now;
    const NowPlaying::Batch batch(now);
    // The song that ended stops once; a CD+G song takes its picture along,
    // so the score shows over the background, not under its last picture.
    StopHeard();
    EnsureAudioPlayer();
    context_.players.audio->SetMediaPath(ToFsPath(path));
    now.SetKind(kMediaApplause);
    now.BeginSong(QString());
    return StartAudio();
}

bool SongOpener::PlayMidiFile(const QString& path, SongRead read)
{
    ++startCount_;
    NowPlaying& now = context_.now;
    LoadSongLyrics(path, read);
    MidiEngine* midi = context_.players.midi;
    if (!midi) {
        SongFailed(kStatusNoMidiOutput);
        return false;
    }
    // The file read once for the lyrics goes to the player as it is.
    if (Failed(midi->LoadSong(std::move(read.midi)))) {
        SongFailed(kStatusCannotPlay);
        return false;
    }
    const std::uint64_t token = now.token();
    now.EngineStarting(token);
    midi->SetNotifyWindow(context_.eventTarget);
    // The song starts at the tempo, key and volume the program shows for it;
    // the synthesiser keeps them from the song before otherwise.
    midi->SetTempo(now.tempo());
    midi->SetTranspose(now.keyShift());
    midi->SetVolume(sound_.CurrentLevel());
    // A pause asked while it was asked for: it stands loaded, and the next
    // Play starts it.
    const bool paused = now.pauseAsked();
    if (!paused && Failed(midi->Play())) {
        SongFailed(kStatusCannotPlay);
        return false;
    }
    now.SetPath(path);
    Started(token, paused);
    KeepTimersForSong();
    return true;
}

void SongOpener::WaitForMidiOutput(const QString& path)
{
    midiWaits_ = {context_.now.token(), path};
}

void SongOpener::MidiOutputKnown()
{
    if (!midiWaits_)
        return;
    const auto [token, path] = *std::exchange(midiWaits_, std::nullopt);
    if (!context_.now.IsCurrent(token) || !context_.now.opening())
        return;
    const NowPlaying::Batch batch(context_.now);
    media_->midi.Start(path);
}

void SongOpener::LoadSongLyrics(const QString& path, const SongRead& read)
{
    // The song's own code page, also when a background video started since
    // PlayFile chose it and put the default back.
    ApplyCodePage(songCodePageChoice_);
    // The feed also shows the song's title on the player window.
    feed_.LoadLyricsForSong(path, LyricTypeForPath(path), read.lyrics.get());
}

int SongOpener::DetectLyricLanguage(const QString& path) const
{
    return ::DetectLyricLanguage(path, context_.state.typedValue);
}

void SongOpener::ApplyCodePage(int choice)
{
    choice = EffectiveCodePageChoice(choice, context_.settings.CodePage);
    ApplyCodePageChoice(context_.table, choice);
    if (context_.screen)
        context_.screen->ApplyFontSettings(choice);
}

void SongOpener::SongFailed(const char16_t* text)
{
    PlayState& state = context_.state;
    const NowPlaying::Batch batch(context_.now);
    // Back to what a stopped song of this kind leaves: no lyrics, the
    // background video behind.
    StopCurrent(AfterPicture::kBackground, ApplauseStop::kSilenced);
    context_.now.Stop();
    context_.table.count = 0;
    state.lyricDisplayMode = kLyricsNone;
    if (SongScreen* screen = context_.screen) {
        // Nothing of the song that never played stays: not even its title.
        screen->ResetLyrics();
        screen->SetState(kScreenIdle);
        screen->SetDisplayMode(kLyricsNone);
        screen->ShowStatusText(QString::fromUtf16(text));
    }
    // The status line needs the screen drawn, background video or not.
    timers_.Start();

    // A list whose songs are all gone (a disk unplugged) would be tried to
    // its end: after a run of failures the program stays stopped.
    if (++failedStartsInRow_ >= kMaxFailedStartsInRow) {
        failedStartsInRow_ = 0;
        if (SongScreen* screen = context_.screen)
            screen->ShowStatusText(QString::fromUtf16(kStatusFailedRun));
        return;
    }

    // Posted: the next song may fail too, and a list of bad files must not
    // recurse through every row. A song started meanwhile, or a stop,
    // takes precedence.
    const std::uint64_t failedStart = startCount_;
    QMetaObject::invokeMethod(
        &poster_,
        [this, failedStart] {
            if (startCount_ != failedStart || !nextSong)
                return;
            movingOn_ = true;
            nextSong();
            movingOn_ = false;
        },
        Qt::QueuedConnection);
}

void SongOpener::CancelMoveOn()
{
    ++startCount_;
}
