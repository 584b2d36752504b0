#pragma once

#include "control/zip_extraction.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class SongOpener;
struct PlaybackContext;

// What the karaoke screen's status line says when a zip song gives nothing to play.
inline constexpr char16_t kStatusZipNotExtracted[] = u"Không giải nén được bài hát";

// A song information file (".INF"): XML whose root element is "data", with
// the song's "title" and its file, "karaokelink". Absent elements stay
// empty; of repeated ones the last wins.
struct SongInfo {
    std::optional<QString> title;
    std::optional<QString> link;
};

// Reads the song information file at `path`; nothing when it is missing,
// too large to be one, not XML, or its root is not named "data" exactly.
SongInfo ReadSongInfo(const QString& path);

// The song an information file links to: the link's file name (any folder
// in it dropped, "/" and "\" alike) in the information file's folder.
// Empty when the link names no file.
QString LinkedSongPath(const QString& infoPath, const QString& link);

// Songs packed in zip archives: the archive's first two items are taken out
// into the private temporary folder, and an MP3 or KAR item among them plays
// as an audio or MIDI song, the other item (a CD+G or LRC side file) beside
// it. What a zip song took out is removed when the next song starts.
// The items are taken out on a worker thread while the windows go on; the
// song starts back on the user-interface thread. Stop, another song or
// another zip song ends an extraction under way.
class ZipSongs {
public:
    // `temporaryFolder` gives the folder items go to, `password` the stored
    // 8-bit zip password (empty: archives are opened without one).
    ZipSongs(PlaybackContext& context, SongOpener& opener,
             std::function<std::filesystem::path()> temporaryFolder,
             std::function<std::string()> password);
    ~ZipSongs();
    ZipSongs(const ZipSongs&) = delete;
    ZipSongs& operator=(const ZipSongs&) = delete;

    // Starts taking the zip song at `path` out. Once it is out, an archive
    // that gives no song to play (it cannot be opened, an item cannot be
    // taken out, neither item is a song) shows why on the status line, and
    // moves on to the next song when nothing plays; else the song plays.
    void PlayZipSong(const QString& path);

    // Ends the extraction under way, if any; nothing of it plays.
    void Cancel();

    // A song is about to start at `path`: an extraction under way ends, and
    // what the last zip song took out is removed, unless `path` is one of
    // those files (the same song again).
    void SongStarting(const QString& path);

    // Whether a zip song is being taken out.
    bool extracting() const { return pending_ != nullptr; }
    // The item count of the last archive taken out (0 when it could not be opened).
    int itemCount() const { return itemCount_; }
    // The files the last zip song took out.
    const std::vector<std::filesystem::path>& extracted() const { return extracted_; }

private:
    struct Job;
    // Ends the worker's job; what it took out goes.
    void CancelJob();
    void Finished(const std::shared_ptr<Job>& job, ZipExtraction result);
    void RemoveExtracted();
    void NothingToPlay(const char16_t* text);

    PlaybackContext& context_;
    SongOpener& opener_;
    std::function<std::filesystem::path()> temporaryFolder_;
    std::function<std::string()> password_;
    std::filesystem::path extractedBase_;
    std::vector<std::filesystem::path> extracted_;
    int itemCount_ = 0;
    std::shared_ptr<Job> pending_;
    // The start of the song being taken out (NowPlaying's token).
    std::uint64_t token_ = 0;
    // The latest worker; each worker first waits for the one before it, so
    // two extractions never write into the folder at once.
    std::thread worker_;
    // Receives the workers' results on the user-interface thread.
    QObject receiver_;
};
