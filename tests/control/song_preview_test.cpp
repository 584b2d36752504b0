/*
 * Checks the preview readers that take a song's title from its side .lrc file or from a MIDI
 * file's text events. Each reader decodes through a code-page number, where 0 means autodetect.
 * Files are written to a temporary folder, the MIDI ones built with BuildSmf.
 */
#include "control/song_path.h"
#include "control/song_preview.h"

#include "support/smf_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(SongPreview, TheLrcTitleOfASongOrWhyThereIsNone)
{
    TempDir dir;
    dir.Write("titled.LRC", "[ti:The Title]\n[00:01.00]words\n");
    dir.Write("untitled.lrc", "[00:01.00]words\n");
    dir.Write("empty.lrc", "no tags at all\n");
    struct Case {
        const char* song;
        std::optional<QString> expected;
    };
    // A [ti:] tag gives the title, and entries without one give an empty string. No entries give
    // no value at all, and a missing .lrc gives a message. The .LRC found for titled.mp3 shows
    // that extension case is ignored.
    const Case cases[] = {
        {"titled.mp3", QString("The Title")},
        {"untitled.mp3", QString()},
        // No entries: the look-up text stays as it was.
        {"empty.mp3", std::nullopt},
        {"missing.mp3", QString("File found, but no lyrics")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewLrcTitle(FromFsPath(dir.path() / c.song), 0), c.expected) << c.song;
}

TEST(SongPreview, TitlesAreReadThroughTheCodePageTheSongWillHave)
{
    TempDir dir;
    dir.Write("song.lrc", "[ti:B\xC3\xA0i Ca]\n[00:01.00]words\n");
    SmfTrack words;
    words.Text(0, "@TB\xC3\xA0i Ca").Text(480, "\\la").EndOfTrack();
    const auto kar = dir.Write("song.kar", BuildSmf(0, 480, {words}));
    // The same bytes read as "Bài Ca" under kUtf8 or autodetect, but kVietnamese turns the letter
    // into two characters, so the chosen page really is applied.
    constexpr int kUtf8 = 17;
    EXPECT_EQ(PreviewLrcTitle(FromFsPath(dir.path() / "song.mp3"), kUtf8), QString("Bài Ca"));
    EXPECT_EQ(PreviewMidiTitle(FromFsPath(kar), kUtf8), QString("Bài Ca"));
    // "Autodetect" reads UTF-8 as UTF-8; an explicit code page still wins.
    EXPECT_EQ(PreviewLrcTitle(FromFsPath(dir.path() / "song.mp3"), 0), QString("Bài Ca"));
    EXPECT_EQ(PreviewMidiTitle(FromFsPath(kar), 0), QString("Bài Ca"));
    constexpr int kVietnamese = 3;
    EXPECT_EQ(PreviewLrcTitle(FromFsPath(dir.path() / "song.mp3"), kVietnamese), QString("BĂ\u00A0i Ca"));
    EXPECT_EQ(PreviewMidiTitle(FromFsPath(kar), kVietnamese), QString("BĂ\u00A0i Ca"));
}

TEST(SongPreview, TheMidiTitleComesFromTheFirstTitleTag)
{
    TempDir dir;
    SmfTrack words;
    // Only the first @T event counts; a missing MIDI file gives an empty string rather than the
    // LRC message.
    words.Text(0, "@TFirst Title").Text(0, "@TThe Singer").Text(480, "\\la").EndOfTrack();
    const auto song = dir.Write("song.kar", BuildSmf(0, 480, {words}));
    EXPECT_EQ(PreviewMidiTitle(FromFsPath(song), 0), QString("First Title"));
    EXPECT_EQ(PreviewMidiTitle(FromFsPath(dir.path() / "missing.kar"), 0), QString());
}

}  // namespace
