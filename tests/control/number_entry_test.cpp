// The song-number entry: typing, the preview under the digits, the submit
// by Enter, by the countdown and by Ctrl+F10, and Esc.

#include "held_worker.h"
#include "number_entry_rig.h"

#include "control/file_worker.h"
#include "control/lyric_feed.h"
#include "support/media_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

// The preview text every case expects when a number is found nowhere, built once from the UTF-16
// constant so it compares as a QString.
const QString kNotFound = QString::fromUtf16(kNumberNotFound);

// What a case puts where the number is looked up.
using Fixture = std::function<void(NumberEntryRig&)>;

// Writes a placeholder MP3 into songs1 and, when lrcTitle is not null, an LRC side file with the
// same stem (e.g. "123456.mp3" gets "123456.lrc"); nullptr leaves the song without lyrics.
void SongFolderMp3(NumberEntryRig& r, const char* name, const char* lrcTitle)
{
    r.WriteFile("songs1", name, "mp3");
    if (lrcTitle)
        r.WriteFile("songs1", fs::path(name).replace_extension(".lrc").string(),
                    LrcWithTitle(lrcTitle));
}

// Points the settings at a MIDI DVD data file holding 200005, which is above 200000, plus 150000
// and 100002, which let the cases show that numbers up to 200000 are not taken from the disc even
// though it holds them.
void DvdSongs(NumberEntryRig& r)
{
    r.rig.settings.midiDvdIndexPath =
        r.WriteDvd("dvd", {{200005, "DVD SONG"}, {150000, "LOW "}, {100002, "LOWE"}});
}

}  // namespace

// Typing shifts digits in from the right and keeps six of them; Backspace drops the rightmost
// digit and shifts the rest right.
TEST(NumberEntry, DigitsFillTheFieldFromTheRightAndBackspaceTakesTheLastAway)
{
    struct Case {
        const char* keys;
        const char* field;
    };
    // Worked cases: "1234567" keeps the last six, "234567"; "123456b" drops the 6 to give
    // "012345"; "bb" on an empty field stays at zeros; "1x2" gives "000012", so the 'x' is
    // ignored.
    const Case cases[] = {
        {"1", "000001"},       {"123", "000123"},     {"123456", "123456"},
        {"1234567", "234567"}, {"123456b", "012345"}, {"12b", "000001"},
        {"bb", "000000"},      {"1x2", "000012"},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, so every field starts at "000000".
        NumberEntryRig r;
        r.Type(c.keys);
        EXPECT_EQ(r.screen.GetNumberText(), QString(c.field)) << c.keys;
    }
}

TEST(NumberEntry, EachKeyRestartsTheCountdownAndTheNumberIsSubmittedAfterAHundredTicks)
{
    NumberEntryRig r;
    SongFolderMp3(r, "123456.mp3", "Tick song");
    // The countdown's expiry goes through the feed's submit hook, wired here to Enter, so the
    // submit takes the same path as the key.
    r.rig.feed.submitTypedNumber = [&r] { r.Enter(); };
    r.Type("12345");
    // Sixty ticks run off the countdown before the last key is typed.
    for (int tick = 0; tick < 60; ++tick)
        r.rig.feed.OnScreenTick();
    r.Type("6");
    // The sixth key puts the countdown back to the full 100, whatever had elapsed.
    EXPECT_EQ(r.rig.state.countdown, 100);
    // After 99 ticks nothing has been queued yet; the hundredth tick submits.
    for (int tick = 0; tick < 99; ++tick)
        r.rig.feed.OnScreenTick();
    EXPECT_TRUE(r.queueCalls.calls.empty());
    r.rig.feed.OnScreenTick();
    ASSERT_EQ(r.queueCalls.calls.size(), 1u);
    // An MP3 found in a song folder is queued by its full path at the end of the queue.
    EXPECT_EQ(r.queueCalls.calls[0], "file " + r.Folder("songs1") + "/123456.mp3 end");
    // The submit clears the field.
    EXPECT_EQ(r.screen.GetNumberText(), QString("000000"));
    // Once: the countdown stays at 0 until the next key.
    for (int tick = 0; tick < 200; ++tick)
        r.rig.feed.OnScreenTick();
    // The countdown fires only once per key: 200 more ticks queue nothing more.
    EXPECT_EQ(r.queueCalls.calls.size(), 1u);
}

TEST(NumberEntry, WithTheReservedModeOffTypingAndEnterDoNothingButCtrlF10Queues)
{
    NumberEntryRig r;
    r.FillPlayList(3);
    r.Type("2");
    // The '2' typed while reserved mode was on stays in the field; the '3' typed after it is
    // switched off is ignored.
    r.rig.settings.ReservedListEnable = 0;
    r.Type("3");
    EXPECT_EQ(r.screen.GetNumberText(), QString("000002"));
    r.Enter();
    EXPECT_TRUE(r.queueCalls.calls.empty());
    EXPECT_EQ(r.screen.GetNumberText(), QString("000002"));
    // Ctrl+F10 still submits with reserved mode off: play-list row 2 goes to the top of the queue
    // and the field clears.
    r.entry.OnReserveNumberFirst();
    ASSERT_EQ(r.queueCalls.calls.size(), 1u);
    EXPECT_EQ(r.queueCalls.calls[0], QString("numbered /list/2.mp3 2 top"));
    EXPECT_EQ(r.screen.GetNumberText(), QString("000000"));
}

// What the digits show under them while a number is typed.
TEST(NumberEntry, ThePreviewLooksInThePlayListTheSongFoldersAndTheMidiDvd)
{
    // lookup is the preview text; typedValue is what the entry leaves in the shared state (in
    // these cases it is non-zero only when a MIDI DVD data file is set and neither the list nor a
    // folder answered); listRowFlag is 1 only when the preview came from a play-list row.
    struct Case {
        const char* what;
        const char* keys;
        Fixture setup;
        QString lookup;
        int typedValue;
        int listRowFlag;
    };
    // The first case: row 100000 reads "100000 - Row 100000", and the preview is the text after
    // the '-', leading blank included: " Row 100000".
    const Case cases[] = {
        {"100000 is a play-list row; the title keeps its blank", "100000",
         [](NumberEntryRig& r) { r.FillPlayList(100000); }, " Row 100000", 0, 1},
        {"a row without a separator shows whole", "2",
         [](NumberEntryRig& r) {
             // Typing "2" picks the second row, whose text "two" has no " - " separator.
             r.playList.SetRows({{QString(), "1 - one", "/a"}, {QString(), "two", "/b"}});
         },
         "two", 0, 1},
        {"up to 100000 an MP3 in a song folder does not count", "100000",
         [](NumberEntryRig& r) { SongFolderMp3(r, "100000.mp3", "Folder song"); }, kNotFound, 0, 0},
        {"up to 100000 a song information file counts", "100000",
         [](NumberEntryRig& r) {
             // The song information file here is named with an S before the number; the case at 7
             // uses the bare number.
             r.WriteFile("songs1", "S100000.inf",
                         "<data><title>Info title</title><karaokelink>x.mp3</karaokelink></data>");
         },
         "Info title", 0, 0},
        {"an information file without a title shows its song's name", "7",
         [](NumberEntryRig& r) {
             // Without a title, the preview is the linked song's name with its folder and
             // extension dropped: "dir/Song seven.mp3" shows "Song seven".
             r.WriteFile("songs1", "7.inf", "<data><karaokelink>dir/Song seven.mp3</karaokelink></data>");
         },
         "Song seven", 0, 0},
        {"an information file that links no song is not found", "7",
         [](NumberEntryRig& r) { r.WriteFile("songs1", "7.inf", "<data><title>Lost</title></data>"); },
         kNotFound, 0, 0},
        {"100001 is never a play-list row", "100001",
         [](NumberEntryRig& r) {
             // A play list long enough to have row 100001 is still passed over: the preview comes
             // from the song folder.
             r.FillPlayList(100001);
             SongFolderMp3(r, "100001.mp3", "Folder song");
         },
         "Folder song", 0, 0},
        {"an MP3 without an LRC file", "123456",
         [](NumberEntryRig& r) { SongFolderMp3(r, "123456 Anh oi.mp3", nullptr); },
         "File found, but no lyrics", 0, 0},
        {"an LRC title read through the code page the song will have", "123456",
         [](NumberEntryRig& r) {
             // The code page setting is changed from the rig's default, and the non-ASCII LRC
             // title must still read back intact.
             r.rig.settings.CodePage = 17;
             SongFolderMp3(r, "123456.mp3", "Bài Ca Số Một");
         },
         "Bài Ca Số Một", 0, 0},
        {"a short LRC title gives way to the file name", "123456",
         [](NumberEntryRig& r) { SongFolderMp3(r, "Song 123456.MP3", "Ab"); }, "Song 123456", 0, 0},
        {"a MIDI karaoke file's own title", "223456",
         [](NumberEntryRig& r) { r.WriteFile("songs2", "223456.kar", KarWithTitle("Kar title")); },
         "Kar title", 0, 0},
        {"a video file found", "323456",
         [](NumberEntryRig& r) { r.WriteFile("songs3", "323456.mpg", "mpg"); },
         "File found, but no lyrics", 0, 0},
        {"above 200000 the MIDI DVD's title", "200005", DvdSongs, "DVD SONG", 200005, 0},
        {"a number the MIDI DVD does not hold", "200006", DvdSongs, kNotFound, 200006, 0},
        {"a number up to 200000 is never a MIDI DVD song", "150000", DvdSongs, kNotFound, 150000, 0},
        {"100001 is not looked up on the MIDI DVD", "100001", DvdSongs, kNotFound, 100001, 0},
        {"no MIDI DVD data file", "200005", [](NumberEntryRig&) {}, kNotFound, 0, 0},
        {"a song folder wins over the MIDI DVD", "200005",
         [](NumberEntryRig& r) {
             DvdSongs(r);
             SongFolderMp3(r, "200005.mp3", "From the folder");
         },
         "From the folder", 0, 0},
        {"found nowhere", "42", [](NumberEntryRig&) {}, kNotFound, 0, 0},
    };
    // Each case gets a fresh rig.
    for (const Case& c : cases) {
        NumberEntryRig r;
        c.setup(r);
        // typedValue is cleared before typing, so the value checked is the one this case's typing
        // leaves.
        r.rig.state.typedValue = 0;
        r.Type(c.keys);
        EXPECT_EQ(r.screen.LookupText(), c.lookup) << c.what;
        EXPECT_EQ(r.rig.state.typedValue, c.typedValue) << c.what;
        EXPECT_EQ(r.entry.listRowFlag(), c.listRowFlag) << c.what;
    }
}

// A MIDI DVD lookup takes the song out into the temporary folder as "<number>.lpd", so files
// appearing there show that the disc was asked.
TEST(NumberEntry, TheMidiDvdIsAskedOnlyForNumbersItCanHoldAndNotAfterBackspace)
{
    NumberEntryRig r;
    DvdSongs(r);
    // Numbers up to 200000 leave nothing on disk.
    r.Type("150000");
    r.Type("100002");
    EXPECT_TRUE(r.TemporaryFiles().empty());
    r.Type("200005");
    EXPECT_EQ(r.screen.LookupText(), QString("DVD SONG"));
    EXPECT_EQ(r.TemporaryFiles(), std::vector<std::string>{"200005.lpd"});
    // Backspace does not ask the MIDI DVD.
    fs::remove(r.temporary() / "200005.lpd");
    r.Type("b");
    // "200005" less its last digit shifts right to "020000", and its preview is NOT FOUND.
    EXPECT_EQ(r.screen.GetNumberText(), QString("020000"));
    EXPECT_EQ(r.screen.LookupText(), kNotFound);
    EXPECT_TRUE(r.TemporaryFiles().empty());
}

// Backspace back to zero leaves an empty preview rather than NOT FOUND, clears the row flag, and
// Enter then queues nothing.
TEST(NumberEntry, NumberZeroReadsNoRowAndShowsNothing)
{
    NumberEntryRig r;
    r.FillPlayList(3);
    r.Type("1");
    EXPECT_EQ(r.entry.listRowFlag(), 1);
    r.Type("b");
    EXPECT_EQ(r.screen.GetNumberText(), QString("000000"));
    EXPECT_EQ(r.screen.LookupText(), QString());
    EXPECT_EQ(r.entry.listRowFlag(), 0);
    // Row lookups for zero and negative numbers answer false.
    EXPECT_FALSE(r.entry.LookupListTitle(0));
    EXPECT_FALSE(r.entry.LookupListTitle(-1));
    r.Enter();
    EXPECT_TRUE(r.queueCalls.calls.empty());
}

// What Enter (and Ctrl+F10) hand to the queue.
TEST(NumberEntry, SubmittingQueuesTheSongFound)
{
    // revealed is whether the number animation is left at 1; in these cases only an Enter that
    // queues something sets it, and Ctrl+F10 never does.
    struct Case {
        const char* what;
        const char* keys;
        Fixture setup;
        bool atTop;
        QString call;  // "" for none; "%songs1", "%temporary" stand for the folders
        bool revealed;
    };
    // In the information-file case the link "C:\Songs\A/b.kar" loses everything up to its last
    // slash or backslash, and "b.kar" is queued from songs1, the folder holding the .inf.
    const Case cases[] = {
        {"Enter: 100000 is a play-list row", "100000",
         [](NumberEntryRig& r) { r.FillPlayList(100000); }, false,
         "numbered /list/100000.mp3 100000 end", true},
        {"Ctrl+F10: the row goes first", "100000", [](NumberEntryRig& r) { r.FillPlayList(100000); },
         true, "numbered /list/100000.mp3 100000 top", false},
        {"Enter: an MP3 numbered 100000 is not found", "100000",
         [](NumberEntryRig& r) { SongFolderMp3(r, "100000.mp3", "Folder song"); }, false, "", false},
        {"Ctrl+F10: 100000 asks the play list only", "100000",
         [](NumberEntryRig& r) { SongFolderMp3(r, "100000.mp3", "Folder song"); }, true, "", false},
        {"Enter: a song information file's song, folders in the link dropped", "100000",
         [](NumberEntryRig& r) {
             r.WriteFile("songs1", "100000.inf",
                         "<data><title>T</title><karaokelink>C:\\Songs\\A/b.kar</karaokelink></data>");
         },
         false, "file %songs1/b.kar end", true},
        {"Enter: an empty link is never queued", "100000",
         [](NumberEntryRig& r) {
             r.WriteFile("songs1", "100000.inf",
                         "<data><title>T</title><karaokelink></karaokelink></data>");
         },
         false, "", false},
        {"Enter: 100001 from a song folder", "100001",
         [](NumberEntryRig& r) {
             r.FillPlayList(100001);
             SongFolderMp3(r, "100001.mp3", "Folder song");
         },
         false, "file %songs1/100001.mp3 end", true},
        {"Ctrl+F10: 100001 from a song folder", "100001",
         [](NumberEntryRig& r) { SongFolderMp3(r, "100001.mp3", "Folder song"); }, true,
         "file %songs1/100001.mp3 top", false},
        {"Enter: a MIDI DVD song, taken out", "200005", DvdSongs, false,
         "titled %temporary/200005.kar DVD SONG end", true},
        {"Ctrl+F10: a MIDI DVD song, taken out", "200005", DvdSongs, true,
         "titled %temporary/200005.kar DVD SONG top", false},
        {"Enter: a number the MIDI DVD does not hold", "200006", DvdSongs, false, "", false},
        {"Ctrl+F10: a number up to 200000 is never a MIDI DVD song", "150000", DvdSongs, true, "",
         false},
        {"Enter after NOT FOUND only clears the field", "42", [](NumberEntryRig&) {}, false, "",
         false},
    };
    // At once, or with the files read on a worker whose answers the event
    // loop takes in, as the program's are (a MIDI DVD on a slow share).
    for (const bool onWorker : {false, true})
    for (const Case& c : cases) {
        NumberEntryRig r;
        // The worker is used only when ReadTitlesOn hands it the entry's file reads; otherwise
        // they run at once.
        FileWorker worker;
        if (onWorker)
            r.entry.ReadTitlesOn(&worker);
        c.setup(r);
        r.Type(c.keys);
        if (onWorker)
            AwaitAnswers(worker);
        if (c.atTop)
            r.entry.OnReserveNumberFirst();
        else
            r.Enter();
        if (onWorker)
            AwaitAnswers(worker);
        QString expected = c.call;
        // The placeholders are swapped for this rig's own folders, which differ from one rig to
        // the next.
        expected.replace("%songs1", r.Folder("songs1"))
            .replace("%temporary", FromFsPath(r.temporary()));
        if (expected.isEmpty())
            EXPECT_TRUE(r.queueCalls.calls.empty()) << c.what << ": " << r.queueCalls.calls[0].toStdString();
        else
            EXPECT_EQ(r.queueCalls.calls, std::vector<QString>{expected}) << c.what << onWorker;
        // Whatever the path, the field and the preview end up cleared and no dialog is shown.
        EXPECT_EQ(r.screen.NumberAnimation(), c.revealed ? 1 : 0) << c.what << onWorker;
        EXPECT_EQ(r.screen.GetNumberText(), QString("000000")) << c.what << onWorker;
        EXPECT_EQ(r.screen.LookupText(), QString()) << c.what << onWorker;
        EXPECT_TRUE(r.rig.dialogs.calls.empty()) << c.what << onWorker;
    }
    // Numbers up to 200000 leave nothing on disk, at submit either.
    NumberEntryRig r;
    DvdSongs(r);
    r.Type("150000");
    r.entry.OnReserveNumberFirst();
    r.Type("100002");
    r.entry.OnReserveNumberFirst();
    EXPECT_TRUE(r.TemporaryFiles().empty());
}

TEST(NumberEntry, WithoutTheMidiDvdDataFileTheSubmitSaysSo)
{
    NumberEntryRig r;
    // 300001 is above 200000 but no data file is set, so the preview says NOT FOUND.
    r.Type("300001");
    EXPECT_EQ(r.screen.LookupText(), kNotFound);
    // Enter after "NOT FOUND" only clears the field.
    r.Enter();
    EXPECT_TRUE(r.rig.dialogs.calls.empty());
    // Ctrl+F10 does not look at the preview.
    r.Type("300001");
    // Ctrl+F10 does not go by the NOT FOUND preview; it reports the missing MIDI DVD data file in
    // one dialog and queues nothing.
    r.entry.OnReserveNumberFirst();
    ASSERT_EQ(r.rig.dialogs.calls.size(), 1u);
    EXPECT_EQ(r.rig.dialogs.calls[0].text, QString::fromUtf16(kNoCustomMidiDvd));
    EXPECT_TRUE(r.queueCalls.calls.empty());
}

TEST(NumberEntry, ASongTakenOutEarlierIsUsedAgainOnlyFromTheSameDataFile)
{
    NumberEntryRig r;
    // Two discs hold the same number with different titles and note values, so the song taken out
    // of each has different bytes.
    const QString oldDisc = r.WriteDvd("dvd", {{300010, "OLD "}}, 60);
    const QString newDisc = r.WriteDvd("dvd2", {{300010, "NEW "}}, 72);
    // Both discs take song 300010 out to the same path, so the file is overwritten whenever a new
    // disc is read.
    const QString kar = FromFsPath(r.temporary() / "300010.kar");
    // Reads the taken-out song as it stands at the moment of the call.
    auto karBytes = [&] {
        std::ifstream in(ToFsPath(kar), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    r.rig.settings.midiDvdIndexPath = oldDisc;
    r.Type("300010");
    // Enter takes the song out of the old disc and queues it with its title.
    r.Enter();
    const std::string oldSong = karBytes();
    // Ctrl+F10 on the same disc queues the song taken out, without its title.
    r.Type("300010");
    // A second submit on the same disc reuses the file already taken out and queues it as a plain
    // file at the top.
    r.entry.OnReserveNumberFirst();
    // The MIDI DVD folder changes: the old disc's song must not play.
    r.rig.settings.midiDvdIndexPath = newDisc;
    r.Type("300010");
    EXPECT_EQ(r.screen.LookupText(), QString("NEW "));
    r.Enter();
    const std::string newSong = karBytes();
    r.Type("300010");
    r.entry.OnReserveNumberFirst();

    // Titles keep their padding, so "OLD " followed by " end" shows as two spaces.
    EXPECT_EQ(r.queueCalls.calls, (std::vector<QString>{"titled " + kar + " OLD  end",
                                                        "file " + kar + " top",
                                                        "titled " + kar + " NEW  end",
                                                        "file " + kar + " top"}));
    EXPECT_NE(oldSong, newSong);
    EXPECT_NE(newSong.find(std::string("\x90\x48\x64", 3)), std::string::npos);

    // The data file rewritten in place is another disc too.
    r.WriteDvd("dvd2", {{300010, "NEWER   "}}, 74);
    r.Type("300010");
    r.Enter();
    EXPECT_EQ(r.queueCalls.calls.back(), "titled " + kar + " NEWER    end");
}

TEST(NumberEntry, EscClearsTheNumberAndTwiceWithNothingTypedRemovesTheLastQueuedSong)
{
    NumberEntryRig r;
    // Three queued rows, each added at the current end of the queue.
    for (const char* title : {"000001 - One", "000002 - Two", "000003 - Three"})
        r.queue.AddRow(title, "/p", r.queue.Count());
    r.Type("123");
    // typedValue is set by hand so the check can show that Esc clears it.
    r.rig.state.typedValue = 123;
    // With digits typed, Esc clears the number and typedValue and leaves the queue alone.
    r.entry.OnEscape();
    EXPECT_EQ(r.screen.GetNumberText(), QString("000000"));
    EXPECT_EQ(r.rig.state.typedValue, 0);
    EXPECT_EQ(r.queue.Count(), 3);

    // With nothing typed, the first Esc is only counted.
    r.entry.OnEscape();
    EXPECT_EQ(r.queue.Count(), 3);
    EXPECT_EQ(r.entry.escCount(), 1);
    // The second Esc removes the last row ("Three"), resets the count and asks for the queue to be
    // shown on screen.
    r.entry.OnEscape();
    EXPECT_EQ(r.queue.Count(), 2);
    EXPECT_EQ(r.queue.Text(1, 1), QString("000002 - Two"));
    EXPECT_EQ(r.entry.escCount(), 0);
    EXPECT_EQ(r.queueCalls.calls, std::vector<QString>{"show"});

    // A key in between starts the count again.
    r.entry.OnEscape();
    // Backspace on an empty field is still a key, so the Esc count starts over.
    r.Type("b");
    r.entry.OnEscape();
    EXPECT_EQ(r.queue.Count(), 2);
    r.entry.OnEscape();
    EXPECT_EQ(r.queue.Count(), 1);

    // With an empty queue the presses are counted and nothing happens.
    r.queue.Clear();
    // With an empty queue each Esc is counted and nothing is removed or shown: the two "show"
    // calls are the earlier ones.
    r.entry.OnEscape();
    r.entry.OnEscape();
    r.entry.OnEscape();
    EXPECT_EQ(r.entry.escCount(), 3);
    EXPECT_EQ(r.queueCalls.calls.size(), 2u);
}
