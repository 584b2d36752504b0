/*
 * Plays a song packed in a zip archive and removes the files it extracted. PlayZipSong first
 * clears the previous extraction. It then opens the archive with the optional password, extracts
 * at most the first two items into the temporary folder, and picks the last of them whose name
 * holds .MP3 or .KAR. Only then does it stop the current song and start the new one through the
 * opener, or report why nothing plays. Extracted files stay listed in extracted_ until
 * SongStarting sees some other song start, or the next zip song begins.
 */
#include "app/zip_songs.h"

#include "app/playback_context.h"
#include "app/song_opener.h"
#include "app/song_path.h"
#include "app/song_screen.h"
#include "songs/song_info.h"
#include "songs/zip_archive.h"

#include <QFileInfo>

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Only the first two items of an archive are looked at.
constexpr int kItemsLookedAt = 2;

QString FromUtf16(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

}  // namespace

SongInfo ReadSongInfo(const QString& path)
{
    // Fields the file lacks stay empty in the result.
    const SongInfoFields fields = ReadSongInfoFile(ToFsPath(path));
    SongInfo info;
    if (fields.title)
        info.title = FromUtf16(*fields.title);
    if (fields.link)
        info.link = FromUtf16(*fields.link);
    return info;
}

// An empty linked name gives an empty path; otherwise the name joins the info file's folder, so
// /songs/a.inf with the name b.mp3 gives /songs/b.mp3.
QString LinkedSongPath(const QString& infoPath, const QString& link)
{
    const std::u16string name = LinkedFileName(link.toStdU16String());
    if (name.empty())
        return {};
    return QFileInfo(infoPath).path() + u'/' + FromUtf16(name);
}

ZipSongs::ZipSongs(PlaybackContext& context, SongOpener& opener,
                   std::function<fs::path()> temporaryFolder, std::function<std::string()> password)
    : context_(context),
      opener_(opener),
      temporaryFolder_(std::move(temporaryFolder)),
      password_(std::move(password))
{
}

int ZipSongs::PlayZipSong(const QString& path)
{
    // The previous zip song's files go first, even if this archive then fails.
    RemoveExtracted();
    const std::string password = password_ ? password_() : std::string();
    ZipHandle* zip = ZipOpen(ToFsPath(path), password.empty() ? nullptr : password.c_str());
    ZipItem item{};
    // Index -1 fills the item with the archive's summary, whose index is read as the item count,
    // and only when the archive opened.
    ZipGetItem(zip, -1, &item);
    const int count = zip ? item.index : 0;

    const fs::path folder = temporaryFolder_ ? temporaryFolder_() : fs::path();
    int kind = kMediaAudio;
    QString song;
    // Items with no temporary folder count as a failure; an empty archive is not a failure but
    // finds no song.
    bool failed = count >= 1 && folder.empty();
    if (count >= 1 && !failed) {
        extractedBase_ = folder;
        ZipSetBaseFolder(zip, folder);
        // With 5 items, indexes 0 and 1 are looked at; with 1 item, only 0.
        for (int index = 0; index < std::min(count, kItemsLookedAt); ++index) {
            item = ZipItem{};
            ZipGetItem(zip, index, &item);
            if (g_zipLastError == kZipOk) {
                const std::u16string_view name(item.name);
                ZipExtractItem(zip, index, name);
            }
            // An item that did not come out whole is never played.
            if (g_zipLastError != kZipOk) {
                failed = true;
                break;
            }
            // A folder item is extracted but is neither listed for removal nor played.
            if (item.attributes & kZipDirectory)
                continue;
            const QString name = QString::fromUtf16(item.name);
            const fs::path written = folder / ToFsPath(name);
            extracted_.push_back(written);
            const QString upper = name.toUpper();
            // The match is anywhere in the upper-cased name, so Song.mp3.txt counts too; a match
            // in the second item replaces one in the first.
            if (upper.contains(u".MP3")) {
                kind = kMediaAudio;
                song = FromFsPath(written);
            } else if (upper.contains(u".KAR")) {
                kind = kMediaMidi;
                song = FromFsPath(written);
            }
        }
    }
    // The archive is closed on every path, before anything plays.
    ZipClose(zip);

    if (failed) {
        NothingToPlay(kStatusZipNotExtracted);
        // The item count comes back whether or not a song played.
        return count;
    }
    if (song.isEmpty()) {
        NothingToPlay(kStatusCannotPlay);
        return count;
    }
    // The song playing now stops only once a playable file is in hand.
    StopForZipSong();
    context_.state.mediaKind = kind;
    if (kind == kMediaMidi)
        opener_.PlayMidiFile(song);
    else
        opener_.PlayAudioFile(song);
    return count;
}

void ZipSongs::SongStarting(const QString& path)
{
    // The start of one of the extracted files keeps them all; any other song removes them.
    const fs::path starting = ToFsPath(path);
    if (std::find(extracted_.begin(), extracted_.end(), starting) == extracted_.end())
        RemoveExtracted();
}

void ZipSongs::RemoveExtracted()
{
    std::error_code error;
    for (const fs::path& file : extracted_) {
        // Errors are swallowed through error_code, and the list is cleared regardless.
        fs::remove(file, error);
        // Folders the item's name made, while they are empty, up to the base.
        for (fs::path folder = file.parent_path();
             !extractedBase_.empty() && folder != extractedBase_ &&
             folder.native().starts_with(extractedBase_.native());
             folder = folder.parent_path()) {
            // The climb stops at the first folder that is not empty or cannot go. The loop
            // condition stops it at the base and keeps it from leaving the base's prefix.
            if (!fs::remove(folder, error))
                break;
        }
    }
    extracted_.clear();
}

// While a song plays it goes on; otherwise the program moves on to the next
// song, as it does for any song that cannot start.
void ZipSongs::NothingToPlay(const char16_t* text)
{
    // With nothing playing, the opener's song-failed path takes over.
    if (context_.state.playing == 0) {
        opener_.SongFailed(text);
        return;
    }
    // With no screen, the text is simply not shown.
    if (context_.screen)
        context_.screen->ShowStatusText(QString::fromUtf16(text));
}

// The song that plays stops on its own engine, the background video coming
// back behind a video or Flash song.
void ZipSongs::StopForZipSong()
{
    // Applause stops like audio; any kind not listed here has nothing stopped.
    switch (context_.state.mediaKind) {
    case kMediaVideo:
        opener_.StopVideo();
        opener_.EnsureBackgroundVideo();
        break;
    case kMediaAudio:
    case kMediaApplause:
        opener_.StopAudio();
        break;
    case kMediaMidi:
        opener_.StopMidi();
        break;
    case kMediaFlash:
        opener_.StopFlash();
        opener_.EnsureBackgroundVideo();
        break;
    default:
        break;
    }
}
