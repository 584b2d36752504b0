// Zip songs and song information files.

#include "now_playing_steps.h"
#include "controller_rig.h"

#include "control/song_path.h"
#include "control/zip_songs.h"
#include "songs/song_info.h"
#include "songs/zip_bomb.h"
#include "songs/zip_writer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The opener with its zip songs, items taken out into a folder of the rig's.
struct ZipRig {
    // The lambda holds its own copy of the password, so each rig answers with the value its case
    // passed.
    explicit ZipRig(std::string password = "qevi")
        : zip(rig.context, rig.opener, [this] { return temporary(); },
              [password] { return password; })
    {
        // Created up front: TakenOut walks this folder, and recursive_directory_iterator throws
        // when it does not exist.
        fs::create_directories(temporary());
        // Routes the opener's zip hooks to this ZipSongs, so PlayFile on an archive, a new song
        // starting and CancelPendingSong all reach it.
        rig.opener.playZip = [this](const QString& path) { zip.PlayZipSong(path); };
        rig.opener.songStarting = [this](const QString& path) { zip.SongStarting(path); };
        rig.opener.cancelPending = [this] { zip.Cancel(); };
        // Next-song requests are only counted, so a zip song that plays nothing does not start
        // another song.
        rig.opener.nextSong = [this] { ++nextSongs; };
        // Both players exist before any case, so an item that comes out can start on either.
        rig.opener.EnsureAudioPlayer();
        rig.opener.EnsureBackgroundVideo();
    }

    // Takes the zip song out and returns its item count once it is out.
    int Play(const QString& archive)
    {
        // PlayZipSong returns before the items are out; Wait pumps events until the worker's
        // result has been handled.
        zip.PlayZipSong(archive);
        Wait();
        return zip.itemCount();
    }
    // Lets the worker finish and its result arrive.
    void Wait()
    {
        // Up to 20 seconds, processing events for at most 10 ms per pass; the check below fails
        // the test if the worker was still busy at the deadline.
        QDeadlineTimer deadline(20000);
        while (zip.extracting() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(zip.extracting());
    }

    fs::path temporary() const { return rig.folder.path() / "temporary"; }
    QString Temporary(const char* name) const { return FromFsPath(temporary() / name); }

    QString Archive(const std::vector<ZipEntry>& entries)
    {
        // Every call writes the same song.zip, so a later Archive replaces the earlier file.
        const fs::path path = rig.folder.path() / "song.zip";
        WriteZip(path, entries);
        return FromFsPath(path);
    }

    // Every file below the temporary folder, relative, sorted.
    std::vector<std::string> TakenOut() const
    {
        std::vector<std::string> names;
        // Folders are listed as well as files, e.g. "Disc 1" beside "Disc 1/x.kar".
        for (const auto& item : fs::recursive_directory_iterator(temporary()))
            names.push_back(fs::relative(item.path(), temporary()).string());
        // Byte order, so "a.MP3" comes before "a.kar" because capitals sort first.
        std::sort(names.begin(), names.end());
        return names;
    }

    ControllerRig rig;
    ZipSongs zip;
    int nextSongs = 0;
};

}  // namespace

TEST(ZipSongs, OfTheFirstTwoItemsTheLastMp3OrKarPlaysWithTheOtherBesideIt)
{
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        int count;
        const char* played;  // null: nothing plays
        int kind;
        std::vector<std::string> takenOut;
    };
    // Of the first two items, the last one that is an MP3 or a KAR plays, the MP3 as audio and the
    // KAR as MIDI; only those first two items are taken out, and the count is of every item.
    const Case cases[] = {
        {"CD+G then MP3", {ZipEntry("song.cdg", "graphics"), ZipEntry("song.mp3", "mp3")}, 2,
         "song.mp3", kMediaAudio, {"song.cdg", "song.mp3"}},
        {"KAR then MP3: the MP3 as audio", {ZipEntry("a.kar", "kar"), ZipEntry("a.MP3", "mp3")}, 2,
         "a.MP3", kMediaAudio, {"a.MP3", "a.kar"}},
        {"MP3 then KAR: the KAR as a MIDI song", {ZipEntry("a.mp3", "mp3"), ZipEntry("a.kar", "kar")},
         2, "a.kar", kMediaMidi, {"a.kar", "a.mp3"}},
        {"a song inside a folder of the archive", {ZipEntry("Disc 1/x.kar", "kar")}, 1,
         "Disc 1/x.kar", kMediaMidi, {"Disc 1", "Disc 1/x.kar"}},
        {"neither: a third item is not looked at",
         {ZipEntry("a.txt", "t"), ZipEntry("b.cdg", "g"), ZipEntry("c.mp3", "mp3")}, 3, nullptr,
         kMediaAudio, {"a.txt", "b.cdg"}},
        {"an empty archive", {}, 0, nullptr, kMediaAudio, {}},
    };
    for (const Case& c : cases) {
        ZipRig z;
        const QString archive = z.Archive(c.entries);
        // Clears the journal of the set-up calls before the archive plays.
        z.rig.Take();
        EXPECT_EQ(z.Play(archive), c.count) << c.what;
        EXPECT_EQ(z.TakenOut(), c.takenOut) << c.what;
        EXPECT_EQ(z.rig.state.mediaKind, c.kind) << c.what;
        if (c.played) {
            EXPECT_EQ(z.rig.state.currentSongPath, z.Temporary(c.played)) << c.what;
            EXPECT_EQ(z.rig.state.playing, 1) << c.what;
            EXPECT_TRUE(z.rig.screen.statusTexts.empty()) << c.what;
        } else {
            EXPECT_EQ(z.rig.state.currentSongPath, QString()) << c.what;
            EXPECT_EQ(z.rig.state.playing, 0) << c.what;
            // When nothing playable came out, the cannot-play status is shown and no song path is
            // set.
            EXPECT_EQ(z.rig.screen.status, QString::fromUtf16(kStatusCannotPlay)) << c.what;
            // Nothing plays: the program moves on to the next song.
            QCoreApplication::processEvents();
            EXPECT_EQ(z.nextSongs, 1) << c.what;
        }
    }
    // The CD+G side file lying beside the MP3 is the song's picture.
    ZipRig z;
    z.Play(z.Archive({ZipEntry("song.cdg", "graphics"), ZipEntry("song.mp3", "mp3")}));
    // The side file's path is compared as an fs::path below the temporary folder.
    EXPECT_EQ(z.rig.screen.cdgPath, z.temporary() / "song.cdg");
}

TEST(ZipSongs, AZipSongThatStartsEndsARunOfFailedStarts)
{
    ZipRig z;
    const QString archive = z.Archive({ZipEntry("a.kar", "kar")});
    // Three failed starts make a run of three; the zip song playing must bring it back to 0.
    for (int i = 0; i < 3; ++i)
        z.rig.opener.SongFailed(kStatusCannotPlay);
    ASSERT_EQ(z.rig.opener.failedStartsInRow(), 3);
    z.Play(archive);
    ASSERT_EQ(z.rig.state.playing, 1);
    // Taken out after its start returned, it still counts as a song heard.
    EXPECT_EQ(z.rig.opener.failedStartsInRow(), 0);
}

TEST(ZipSongs, AnArchiveThatCannotBeOpenedPlaysNothing)
{
    ZipRig z;
    const fs::path notZip = z.rig.folder.path() / "not.zip";
    // A text file named .zip and a path that does not exist must both give zero items, nothing
    // taken out and nothing playing.
    std::ofstream(notZip) << "not an archive";
    for (const fs::path& path : {notZip, z.rig.folder.path() / "missing.zip"}) {
        EXPECT_EQ(z.Play(FromFsPath(path)), 0);
        EXPECT_TRUE(z.TakenOut().empty());
        EXPECT_EQ(z.rig.state.playing, 0);
    }
}

TEST(ZipSongs, WhileASongPlaysAnArchiveWithoutASongLeavesItPlaying)
{
    ZipRig z;
    z.rig.context.now.SetKind(kMediaMidi);
    PretendPlaying(z.rig.context.now);
    // The MIDI fake in state 3 goes with the pretended playing MIDI song.
    z.rig.midi.state = 3;
    z.rig.Take();
    // One item counted, but a .txt item is not a song.
    EXPECT_EQ(z.Play(z.Archive({ZipEntry("a.txt", "t")})), 1);
    const EngineJournal calls = z.rig.Take();
    // The message reads calls.front(), but gtest builds it only when the check fails, so an empty
    // journal is never read.
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_EQ(z.rig.state.playing, 1);
    EXPECT_EQ(z.rig.state.mediaKind, kMediaMidi);
    EXPECT_EQ(z.rig.screen.status, QString::fromUtf16(kStatusCannotPlay));
    QCoreApplication::processEvents();
    // The cannot-play status shows, yet no next song is asked for: the playing song goes on.
    EXPECT_EQ(z.nextSongs, 0);
}

TEST(ZipSongs, TheSongThatPlaysStopsOnItsOwnEngine)
{
    struct Case {
        int kindBefore;
        const char* item;
        const char* stop;  // the journal entry that must be there
        int kindAfter;
    };
    const Case cases[] = {
        {kMediaMidi, "a.mp3", "midi.Stop", kMediaAudio},
        {kMediaVideo, "a.mp3", "video.Stop", kMediaAudio},
        {kMediaAudio, "a.kar", "audio.Stop", kMediaMidi},
        // The applause plays on the audio player: a MIDI song stops it too.
        {kMediaApplause, "a.kar", "audio.Stop", kMediaMidi},
    };
    for (const Case& c : cases) {
        ZipRig z;
        z.rig.context.now.SetKind(static_cast<MediaKind>(c.kindBefore));
        PretendPlaying(z.rig.context.now);
        // Both fakes in state 3, so whichever kind was set looks active.
        z.rig.factory.audio->state = 3;
        z.rig.midi.state = 3;
        z.rig.Take();
        z.Play(z.Archive({ZipEntry(c.item, "song")}));
        const EngineJournal calls = z.rig.Take();
        // The stop of the previous kind's engine must appear somewhere in the journal.
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.stop), calls.end()) << c.stop;
        EXPECT_EQ(z.rig.state.mediaKind, c.kindAfter) << c.stop;
    }
}

TEST(ZipSongs, EncryptedItemsComeOutWithTheStoredPasswordOnly)
{
    struct Case {
        const char* what;
        std::string stored;
        const char* itemPassword;
        bool plays;
    };
    const Case cases[] = {
        {"the stored password", "qevi", "qevi", true},
        {"another stored password", "s3cret", "s3cret", true},
        {"a wrong password", "nope", "qevi", false},
        {"no stored password", "", "qevi", false},
        {"no password for a plain archive", "", nullptr, true},
    };
    for (const Case& c : cases) {
        // The stored password is what the rig hands to ZipSongs; a null item password writes the
        // items unencrypted.
        ZipRig z(c.stored);
        ZipEntry cdg("song.cdg", "graphics");
        ZipEntry mp3("song.mp3", std::string(4000, 'm'));
        if (c.itemPassword) {
            cdg.Password(c.itemPassword);
            mp3.Password(c.itemPassword);
        }
        // The count is 2 even when the password fails, so the archive is read but its items do not
        // come out.
        EXPECT_EQ(z.Play(z.Archive({cdg, mp3})), 2) << c.what;
        if (c.plays) {
            EXPECT_EQ(z.rig.state.currentSongPath, z.Temporary("song.mp3")) << c.what;
            EXPECT_EQ(z.TakenOut(), (std::vector<std::string>{"song.cdg", "song.mp3"})) << c.what;
            continue;
        }
        // Nothing that did not come out whole is played or left behind.
        EXPECT_EQ(z.rig.state.currentSongPath, QString()) << c.what;
        EXPECT_TRUE(z.TakenOut().empty()) << c.what;
        EXPECT_EQ(z.rig.screen.status, QString::fromUtf16(kStatusZipNotExtracted)) << c.what;
        // The status text must fit in 31 characters.
        EXPECT_LE(z.rig.screen.status.size(), 31) << c.what;
        QCoreApplication::processEvents();
        // A failed extraction moves on to the next song once pending events run.
        EXPECT_EQ(z.nextSongs, 1) << c.what;
    }
}

TEST(ZipSongs, WhatAZipSongTookOutGoesWhenTheNextSongStarts)
{
    ZipRig z;
    // Items inside a folder, so the clean-up has to remove the folder as well.
    const QString archive =
        z.Archive({ZipEntry("Disc/song.cdg", "graphics"), ZipEntry("Disc/song.mp3", "mp3")});
    z.rig.opener.PlayFile(archive);
    z.Wait();
    ASSERT_EQ(z.TakenOut(),
              (std::vector<std::string>{"Disc", "Disc/song.cdg", "Disc/song.mp3"}));
    // The same song again keeps its files.
    z.rig.opener.PlayFile(z.rig.state.currentSongPath);
    // Replaying the extracted path keeps the folder and both files, three entries.
    EXPECT_EQ(z.TakenOut().size(), 3u);
    z.rig.opener.PlayFile("/songs/other.mp3");
    // Any other song starting removes everything the zip song took out.
    EXPECT_TRUE(z.TakenOut().empty());
    // The next zip song replaces the last one's files.
    z.rig.opener.PlayFile(archive);
    z.Wait();
    z.rig.opener.PlayFile(z.Archive({ZipEntry("b.mp3", "mp3")}));
    z.Wait();
    // The second archive overwrote song.zip; only its own b.mp3 is left after it plays.
    EXPECT_EQ(z.TakenOut(), std::vector<std::string>{"b.mp3"});
}

TEST(SongInfo, TitleAndLinkComeFromADataRoot)
{
    struct Case {
        const char* what;
        const char* xml;
        std::optional<QString> title;
        std::optional<QString> link;
    };
    // The root must be lowercase data; the last title element wins and TITLE is ignored; blanks
    // are kept; an empty link is an empty string, not absent; malformed XML gives neither field.
    const Case cases[] = {
        {"both", "<data><title>Con đường xưa</title><karaokelink>a.mp3</karaokelink></data>",
         QString("Con đường xưa"), QString("a.mp3")},
        {"a root named Data is not data", "<Data><title>T</title><karaokelink>a</karaokelink></Data>",
         std::nullopt, std::nullopt},
        {"the last title wins",
         "<data><title>First</title><x>y</x><title>Last</title><TITLE>Other</TITLE></data>",
         QString("Last"), std::nullopt},
        {"the title keeps its blanks", "<data><title> Spaced </title></data>", QString(" Spaced "),
         std::nullopt},
        {"an empty link", "<data><karaokelink/></data>", std::nullopt, QString()},
        {"not XML", "<data><title>T</title>", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Each case writes song.inf in a fresh TempDir and reads it back through ReadSongInfo.
        const QString path = FromFsPath(dir.Write("song.inf", c.xml));
        const SongInfo info = ReadSongInfo(path);
        EXPECT_EQ(info.title, c.title) << c.what;
        EXPECT_EQ(info.link, c.link) << c.what;
    }
    // A file that does not exist gives no title.
    EXPECT_FALSE(ReadSongInfo("/no/such/song.inf").title);
}

// A file too large to be song information is refused unread, so a huge one
// cannot hold the number entry at every key.
TEST(SongInfo, AFileAboveTheSongInformationBoundIsRefused)
{
    // The padding sits inside an XML comment, so the file is valid at every size and only its byte
    // count decides.
    const std::string head = "<data><title>T</title><karaokelink>a.mp3</karaokelink><!--";
    const std::string tail = "--></data>";
    for (const std::uint64_t size : {kMaxSongInfoBytes, kMaxSongInfoBytes + 1}) {
        TempDir dir;
        // Spaces bring the file to exactly `size` bytes: head plus padding plus tail.
        const std::string xml = head + std::string(size - head.size() - tail.size(), ' ') + tail;
        const SongInfo info = ReadSongInfo(FromFsPath(dir.Write("big.inf", xml)));
        // Exactly kMaxSongInfoBytes is read; one byte more gives no title.
        EXPECT_EQ(info.title.has_value(), size <= kMaxSongInfoBytes) << size;
    }
}

TEST(SongInfo, TheLinkedSongLiesBesideTheInformationFile)
{
    struct Case {
        const char* link;
        const char* path;  // "" for none
    };
    const Case cases[] = {
        {"song.kar", "/songs/song.kar"},
        {"sub/dir/song.mp3", "/songs/song.mp3"},
        {"C:\\Karaoke\\Disc 2\\song.mp3", "/songs/song.mp3"},
        {"mixed\\sep/song.kar", "/songs/song.kar"},
        {"..\\..\\etc\\passwd", "/songs/passwd"},
        {"", ""},
        {"folder/", ""},
        {"..", ""},
        {"a\\..", ""},
    };
    // Only the last part of the link is kept, splitting on both / and \, and it is placed in the
    // information file's folder: "C:\\Karaoke\\Disc 2\\song.mp3" gives "/songs/song.mp3"; an empty
    // last part or ".." gives an empty path.
    for (const Case& c : cases)
        EXPECT_EQ(LinkedSongPath("/songs/12.inf", c.link), QString(c.path)) << c.link;
}

// The items come out on a worker thread: the call returns at once and the
// window's thread goes on; a zip bomb is refused without filling the folder.
TEST(ZipSongs, ABombIsRefusedOffTheWindowsThreadWithNothingLeft)
{
    ZipRig z;
    const fs::path bomb = z.rig.folder.path() / "bomb.zip";
    // The archive declares one item of 4 GiB (4 << 30 bytes).
    std::ofstream(bomb, std::ios::binary) << ZipBomb("bomb.mp3", std::uint64_t{4} << 30);
    z.zip.PlayZipSong(FromFsPath(bomb));
    // Still extracting right after the call returns, so the work is not done on the calling
    // thread.
    EXPECT_TRUE(z.zip.extracting());
    z.Wait();
    // The one item is counted, but it is not taken out and nothing plays.
    EXPECT_EQ(z.zip.itemCount(), 1);
    EXPECT_EQ(z.rig.state.playing, 0);
    EXPECT_EQ(z.rig.screen.status, QString::fromUtf16(kStatusZipNotExtracted));
    EXPECT_TRUE(z.TakenOut().empty());
}

TEST(ZipSongs, StopOrAnotherSongEndsAnExtractionUnderWay)
{
    struct Case {
        const char* what;
        std::function<void(ZipRig&)> interrupt;
    };
    const Case cases[] = {
        {"Stop", [](ZipRig& z) { z.rig.opener.CancelPendingSong(); }},
        {"another song", [](ZipRig& z) { z.rig.opener.PlayFile("/songs/other.mp3"); }},
    };
    for (const Case& c : cases) {
        ZipRig z;
        // 300 MiB of zeros: long enough to be under way when interrupted.
        const fs::path big = z.rig.folder.path() / "big.zip";
        // 300 << 20 bytes is 300 MiB.
        std::ofstream(big, std::ios::binary) << ZipBomb("big.mp3", std::uint64_t{300} << 20);
        z.zip.PlayZipSong(FromFsPath(big));
        c.interrupt(z);
        // The interrupt must end the extraction at once, as far as ZipSongs reports.
        EXPECT_FALSE(z.zip.extracting()) << c.what;
        // The worker's late answer plays nothing, and what it wrote is gone.
        for (int i = 0; i < 100 && !z.TakenOut().empty(); ++i)
            QThread::msleep(20);
        // After up to two seconds of polling (100 times 20 ms), pending events run so that any
        // late answer is delivered before the checks.
        QCoreApplication::processEvents();
        EXPECT_NE(z.rig.state.currentSongPath, z.Temporary("big.mp3")) << c.what;
        EXPECT_TRUE(z.TakenOut().empty()) << c.what;
    }

    // Ended after the last item came out but before the answer arrived: the
    // answer is dropped, and so must be the files, or they fill the folder.
    for (const Case& c : cases) {
        ZipRig z;
        z.zip.PlayZipSong(z.Archive({ZipEntry("song.cdg", "graphics"), ZipEntry("song.mp3", "mp3")}));
        for (int i = 0; i < 250 && z.TakenOut().size() < 2; ++i)
            QThread::msleep(20);
        // Up to five seconds (250 times 20 ms) for both items to be written.
        ASSERT_EQ(z.TakenOut().size(), 2u) << c.what;
        QThread::msleep(200);  // the worker's last steps, its answer left queued
        // Interrupted only after both files exist on disk.
        c.interrupt(z);
        // Delivers the queued answer, which must play nothing and leave no file behind.
        QCoreApplication::processEvents();
        EXPECT_NE(z.rig.state.currentSongPath, z.Temporary("song.mp3")) << c.what;
        EXPECT_TRUE(z.TakenOut().empty()) << c.what;
    }
}
