/*
 * Checks the song-path helpers with fixed inputs: which engine a path plays on, the lyric type,
 * language and title taken from it, finding side files beside it, and converting paths to and from
 * filesystem form. Most tests are tables, so a failure names the path that broke.
 */
#include "control/song_path.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Gives the kind as text so EXPECT_STREQ prints a readable name on failure; a value outside the
// five cases gives "?".
const char* Name(SongPathKind kind)
{
    switch (kind) {
    case SongPathKind::kVideo: return "video";
    case SongPathKind::kMidi: return "midi";
    case SongPathKind::kFlash: return "flash";
    case SongPathKind::kZip: return "zip";
    case SongPathKind::kAudio: return "audio";
    }
    return "?";
}

// The rows fix the order of the checks. With UseOriginalVideo 1, a video extension or a
// karaoke.dat folder wins. With 0 those paths fall through, so SONG.MPG is audio and
// karaoke.dat/song.kar is midi. MIDI is checked before flash and flash before zip, so x.kar.zip is
// midi and MOVIE.SWF.ZIP is flash. Case is ignored throughout.
TEST(SongPath, ClassifiesByTextAnywhereInThePathInTheOrderVideoMidiFlashZipAudio)
{
    struct Case {
        const char* path;
        int useOriginalVideo;
        SongPathKind expected;
    };
    const Case cases[] = {
        {"/songs/SONG.MPG", 1, SongPathKind::kVideo},
        {"/songs/SONG.MPG", 0, SongPathKind::kAudio},
        {"/songs/song.mkv", 1, SongPathKind::kVideo},
        {"/songs/song.mp4", 0, SongPathKind::kAudio},
        {"/songs/Song.Vob", 1, SongPathKind::kVideo},
        {"/songs/a.wmv", 1, SongPathKind::kVideo},
        {"/songs/a.flv", 1, SongPathKind::kVideo},
        {"/songs/a.avi", 1, SongPathKind::kVideo},
        {"D:\\KARAOKE.DAT\\SONG.MP3", 1, SongPathKind::kVideo},
        {"D:\\KARAOKE.DAT\\SONG.MP3", 0, SongPathKind::kAudio},
        {"/songs/karaoke.dat/song.kar", 1, SongPathKind::kVideo},
        {"/songs/karaoke.dat/song.kar", 0, SongPathKind::kMidi},
        {"/songs/SONG.KAR", 1, SongPathKind::kMidi},
        {"/songs/song.mid", 1, SongPathKind::kMidi},
        {"/songs/X.KAR.ZIP", 1, SongPathKind::kMidi},
        {"/songs/x.kar.zip", 0, SongPathKind::kMidi},
        {"/songs/movie.swf", 1, SongPathKind::kFlash},
        {"/songs/MOVIE.SWF.ZIP", 1, SongPathKind::kFlash},
        {"/songs/pack.zip", 1, SongPathKind::kZip},
        {"/songs/song.mp3", 1, SongPathKind::kAudio},
        {"/songs/song.wma", 1, SongPathKind::kAudio},
        {"/songs/song.kym", 1, SongPathKind::kAudio},
        // ".mid" inside a word still counts, as the search is on the whole text.
        {"/songs/.middle/song.mp3", 1, SongPathKind::kMidi},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Name(ClassifySongPath(QString::fromUtf8(c.path), c.useOriginalVideo)),
                     Name(c.expected))
            << c.path << " with UseOriginalVideo " << c.useOriginalVideo;
    }
}

TEST(SongPath, LyricTypeByPath)
{
    // .kar and .mid give 1 in any case, .kym gives 3, and other audio or video gives 2.
    EXPECT_EQ(LyricTypeForPath("/a/song.kar"), 1);
    EXPECT_EQ(LyricTypeForPath("/a/SONG.MID"), 1);
    EXPECT_EQ(LyricTypeForPath("/a/song.kym"), 3);
    EXPECT_EQ(LyricTypeForPath("/a/song.mp3"), 2);
    EXPECT_EQ(LyricTypeForPath("/a/song.mpg"), 2);
}

// A folder name decides: vietnamese gives 4 with either slash or case, chinese 2, Korean 14, none
// 0, and a path naming both vietnamese and chinese gives 4. A typed 200000 keeps the path's value
// while 200001 gives 0.
TEST(SongPath, LanguageFromThePathUnlessATypedNumberNamesAMidiDvdSong)
{
    struct Case {
        const char* path;
        int typed;
        int expected;
    };
    const Case cases[] = {
        {"D:\\VIETNAMESE\\BAI HAT.KAR", 0, 4},
        {"/songs/vietnamese/bai hat.kar", 0, 4},
        {"/songs/chinese/song.mp3", 0, 2},
        {"/songs/Korean/song.mp3", 0, 14},
        {"/songs/vietnamese/chinese/song.mp3", 0, 4},
        {"/songs/other/song.mp3", 0, 0},
        {"/songs/vietnamese/song.kar", 200000, 4},
        {"/songs/vietnamese/song.kar", 200001, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectLyricLanguage(QString::fromUtf8(c.path), c.typed), c.expected) << c.path;
    // A nonzero second argument wins and zero falls back to the first: 4 with 0 gives 4, and 4
    // with 17 gives 17.
    EXPECT_EQ(EffectiveCodePageChoice(4, 0), 4);
    EXPECT_EQ(EffectiveCodePageChoice(4, 17), 17);
    EXPECT_EQ(EffectiveCodePageChoice(0, 3), 3);
}

TEST(SongPath, TitleIsTheTableTitleElseALongEnoughQueuedTitleElseTheFileName)
{
    EXPECT_EQ(SongTitleFor("Lyric title", "Queued", "/s/file.kar"), "Lyric title");
    EXPECT_EQ(SongTitleFor("", "Queued", "/s/file.kar"), "Queued");
    // A queued title needs at least three characters: "abc" is kept, but "ab" falls back to the
    // file name without its extension.
    EXPECT_EQ(SongTitleFor("", "abc", "/s/file.kar"), "abc");
    EXPECT_EQ(SongTitleFor("", "ab", "/s/file.kar"), "file");
    EXPECT_EQ(SongTitleFor("", "", "/s/Bài hát.mp3"), QString::fromUtf8("Bài hát"));
    // Only the last extension is dropped, and the dot in the folder name is ignored.
    EXPECT_EQ(GetFileTitle("/s/dir.x/song.name.mp3"), "song.name");
}

TEST(SongPath, SideFilesAreFoundWhateverTheirCase)
{
    TempDir dir;
    dir.Write("Song.Lrc", "[00:01.00]x\n");
    dir.Write("song.CDG", "");
    const auto song = dir.path() / "song.mp3";
    const auto lrc = FindSideFile(song, "LRC");
    ASSERT_TRUE(lrc);
    EXPECT_EQ(lrc->filename(), "Song.Lrc");
    const auto cdg = FindSideFile(song, "cdg");
    ASSERT_TRUE(cdg);
    EXPECT_EQ(cdg->filename(), "song.CDG");
    // With no file of that extension beside the song, the result is empty.
    EXPECT_FALSE(FindSideFile(song, "XML"));
    // A name of several-byte letters keeps them whole.
    dir.Write("Bài.lrc", "");
    const auto vietnamese = FindSideFile(dir.path() / "Bài.mp3", "LRC");
    ASSERT_TRUE(vietnamese);
    EXPECT_EQ(vietnamese->filename(), "Bài.lrc");
}

TEST(SongPath, LongPathsAreKeptWhole)
{
    // A 300-character folder must survive the round trip and leave classification alone, since its
    // letters hold none of the markers.
    const QString deep = QString("/songs/") + QString(300, 'a') + "/song.mp3";
    EXPECT_EQ(FromFsPath(ToFsPath(deep)), deep);
    EXPECT_EQ(ClassifySongPath(deep, 1), SongPathKind::kAudio);
}

}  // namespace
