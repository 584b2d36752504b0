#include "control/zip_songs.h"

#include "control/playback_context.h"
#include "control/song_opener.h"
#include "control/song_path.h"
#include "control/song_screen.h"
#include "songs/song_info.h"

#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

QString FromUtf16(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

}  // namespace

SongInfo ReadSongInfo(const QString& path)
{
    const SongInfoFields fields = ReadSongInfoFile(ToFsPath(path));
    SongInfo info;
    if (fields.title)
        info.title = FromUtf16(*fields.title);
    if (fields.link)
        info.link = FromUtf16(*fields.link);
    return info;
}

QString LinkedSongPath(const QString& infoPath, const QString& link)
{
    const std::u16string name = LinkedFileName(link.toStdU16String());
    if (name.empty())
        return {};
    return QFileInfo(infoPath).path() + u'/' + FromUtf16(name);
}

struct ZipSongs::Job {
    std::atomic<bool> cancel{false};
    // Under `mutex`: the files of an extraction that came out whole and whose
    // answer is still on its way, so an end in between can remove them.
    std::mutex mutex;
    bool done = false;
    std::vector<fs::path> written;
    fs::path folder;
};

ZipSongs::ZipSongs(PlaybackContext& context, SongOpener& opener,
                   std::function<fs::path()> temporaryFolder, std::function<std::string()> password)
    : context_(context),
      opener_(opener),
      temporaryFolder_(std::move(temporaryFolder)),
      password_(std::move(password))
{
}

ZipSongs::~ZipSongs()
{
    CancelJob();
    if (worker_.joinable())
        worker_.join();
}

void ZipSongs::PlayZipSong(const QString& path)
{
    Cancel();
    RemoveExtracted();
    // The song is current from now on (PlayFile asked for it), though the one
    // before still sounds until its item starts.
    NowPlaying& now = context_.now;
    token_ = now.opening() && now.openingPath() == path ? now.token() : now.BeginSong(path);
    const std::string password = password_ ? password_() : std::string();
    const fs::path folder = temporaryFolder_ ? temporaryFolder_() : fs::path();
    extractedBase_ = folder;
    auto job = std::make_shared<Job>();
    pending_ = job;
    std::thread before = std::move(worker_);
    worker_ = std::thread([this, job, before = std::move(before), archive = ToFsPath(path),
                           password, folder]() mutable {
        if (before.joinable())
            before.join();
        ZipExtraction result = ExtractZipSong(archive, password, folder, job->cancel);
        {
            std::lock_guard<std::mutex> lock(job->mutex);
            if (job->cancel) {
                RemoveExtractedFiles(result.extracted, folder);
                result.extracted.clear();
                result.song.clear();
            } else {
                job->done = true;
                job->written = result.extracted;
                job->folder = folder;
            }
        }
        QMetaObject::invokeMethod(
            &receiver_, [this, job, result = std::move(result)]() mutable { Finished(job, std::move(result)); },
            Qt::QueuedConnection);
    });
}

void ZipSongs::Cancel()
{
    CancelJob();
}

void ZipSongs::CancelJob()
{
    if (pending_) {
        std::lock_guard<std::mutex> lock(pending_->mutex);
        pending_->cancel = true;
        // Out whole, its answer not yet here: nothing will play or remove it.
        // The next worker waits for this one, so nothing writes there now.
        if (pending_->done)
            RemoveExtractedFiles(pending_->written, pending_->folder);
    }
    pending_.reset();
}

void ZipSongs::Finished(const std::shared_ptr<Job>& job, ZipExtraction result)
{
    // An extraction that was ended removed what it wrote; nothing of it plays.
    if (job != pending_)
        return;
    pending_.reset();
    const NowPlaying::Batch batch(context_.now);
    itemCount_ = result.count;
    extracted_ = std::move(result.extracted);
    if (result.failed) {
        NothingToPlay(kStatusZipNotExtracted);
        return;
    }
    if (result.song.empty()) {
        NothingToPlay(kStatusCannotPlay);
        return;
    }
    // The way in of its kind, as for any song: what plays stops on its own
    // engine, the background video coming back behind a video or Flash song.
    opener_.StartAs(result.midi ? kMediaMidi : kMediaAudio, FromFsPath(result.song));
}

void ZipSongs::SongStarting(const QString& path)
{
    Cancel();
    const fs::path starting = ToFsPath(path);
    if (std::find(extracted_.begin(), extracted_.end(), starting) == extracted_.end())
        RemoveExtracted();
}

void ZipSongs::RemoveExtracted()
{
    RemoveExtractedFiles(extracted_, extractedBase_);
    extracted_.clear();
}

// While a song plays it goes on; otherwise the program moves on to the next
// song, as it does for any song that cannot start.
void ZipSongs::NothingToPlay(const char16_t* text)
{
    if (!context_.now.sounding()) {
        opener_.SongFailed(text);
        return;
    }
    context_.now.GiveUpOpening(token_);
    if (context_.screen)
        context_.screen->ShowStatusText(QString::fromUtf16(text));
}
