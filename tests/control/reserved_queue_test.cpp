/*
 * Checks the reserved song queue against a fake controller rig. It covers the text helpers that
 * turn paths and numbers into queue rows, and the screen summary derived from those rows. It also
 * covers ReservedQueue itself, which either starts a song at once or adds a row, mirrors each
 * change to a ReservedScreen, and plays the head row once a song has stopped. The fixture shares
 * one rig, one row model and one recording screen across a test, so its helpers clear the engine
 * journal and the screen log after each setup step. Cases that need an idle player build their own
 * rig.
 */
#include "controller_rig.h"
#include "now_playing_steps.h"

#include "control/reserved_queue.h"
#include "lists/song_list_model.h"
#include "support/qt_printers.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

// The karaoke screen's queue fields, and the order they were written in.
class RecordingQueueScreen : public ReservedScreen {
public:
    // Each setter stores its value and also logs it, so a test can check both the final field and
    // the order in which the queue wrote count, numbers and next title.
    void SetQueueCount(int value) override
    {
        count = value;
        calls << QStringLiteral("count %1").arg(value);
    }
    void SetQueuedNumbers(const QString& value) override
    {
        numbers = value;
        calls << QStringLiteral("numbers[%1]").arg(value);
    }
    void SetNextSongTitle(const QString& value) override
    {
        nextTitle = value;
        calls << QStringLiteral("next[%1]").arg(value);
    }

    // -1 marks a count the queue never wrote, which is distinct from the 0 an empty queue writes.
    int count = -1;
    QString numbers;
    QString nextTitle;
    // Holds one entry per setter call, formatted as count N, numbers[...] or next[...]; tests
    // compare whole sequences against it.
    QStringList calls;
};

TEST(ReservedQueueTexts, FileNamesAndQueueTexts)
{
    const struct {
        const char* path;
        const char* name;
    } names[] = {
        {"/karaoke/Ngày Xưa Hoàng Thị.kar", "Ngày Xưa Hoàng Thị"},
        {"/karaoke/album.2003/Song", "Song"},          // a dot in a folder is no extension
        {"/karaoke/Live.Show.mp4", "Live.Show"},       // only the last extension goes
        {"/karaoke/.mp3", ""},
        {"Bare.mid", "Bare"},
        {"/karaoke/", ""},
    };
    // SongFileName drops the directory and only the last extension. Live.Show.mp4 keeps Live.Show,
    // and both a name that is only an extension and a path ending in a slash give an empty name.
    for (const auto& n : names)
        EXPECT_EQ(SongFileName(QString::fromUtf8(n.path)), QString::fromUtf8(n.name)) << n.path;

    // NumberedQueueText pads the number to six digits and appends the file name after " - ", so 12
    // becomes 000012. A seven-digit number such as 1234567 is kept whole, not cut to six.
    EXPECT_EQ(NumberedQueueText(12, QStringLiteral("/k/Hà Nội Mùa Thu.mp3")), QStringLiteral("000012 - Hà Nội Mùa Thu"));
    EXPECT_EQ(NumberedQueueText(1234567, QStringLiteral("/k/x.kar")), QStringLiteral("1234567 - x"));
    // TitledQueueText puts the file name on the left of the separator instead of a padded number:
    // the file 210345.kar with the title Đôi Mắt gives 210345 - Đôi Mắt.
    EXPECT_EQ(TitledQueueText(QStringLiteral("/tmp/sonadri/210345.kar"), QStringLiteral("Đôi Mắt")),
              QStringLiteral("210345 - Đôi Mắt"));
}

// Rows are column-1 texts; the screen lists the numbers of the first six
// rows that have one and the head row's title, each only where the row
// really has a separator at position 6 or later.
TEST(ReservedQueueTexts, WhatTheScreenShowsOfAQueue)
{
    // Only the first six rows are scanned, so in the six-plain-files case the seventh, numbered
    // row raises the count but adds no number. A separator counts only at position 6 or later: 12
    // - Short has it at 2 and is skipped, while Bài Hát - Ca Sĩ has it at 7 and lists Bài Hát.
    const struct {
        const char* what;
        std::vector<const char*> rows;
        int count;
        const char* numbers;
        const char* nextTitle;
    } cases[] = {
        {"empty", {}, 0, "", ""},
        {"three numbered",
         {"000012 - Ngày Xưa", "000245 - Hà Nội", "001003 - Đôi Mắt"},
         3,
         "  000012  000245  001003",
         " Ngày Xưa"},
        {"eight numbered",
         {"000001 - A", "000002 - B", "000003 - C", "000004 - D", "000005 - E", "000006 - F", "000007 - G",
          "000008 - H"},
         8,
         "  000001  000002  000003  000004  000005  000006",
         " A"},
        {"plain file at the head", {"Plain Song", "000002 - B"}, 2, "  000002", ""},
        {"separator too early", {"12 - Short", "abc - x"}, 2, "", ""},
        {"no full separator", {"000123 -"}, 1, "", ""},
        {"nothing after the hyphen but a blank", {"000123 - "}, 1, "  000123", " "},
        {"a titled song's file name is its number", {"210345 - Đôi Mắt", "Bài Hát - Ca Sĩ"}, 2,
         "  210345  Bài Hát", " Đôi Mắt"},
        {"plain files past the sixth are only counted",
         {"a", "b", "c", "d", "e", "f", "000007 - G"},
         7,
         "",
         ""},
        {"empty row text", {""}, 1, "", ""},
    };
    // Each listed number is prefixed with two blanks and taken from the text before " - ". The
    // next title is everything after the hyphen with its blank, so 000123 -  with a trailing blank
    // gives a one-blank title, while 000123 - with no trailing blank has no full separator at all.
    for (const auto& c : cases) {
        SongListModel rows;
        for (const char* text : c.rows)
            rows.AddRow(QString::fromUtf8(text), QStringLiteral("/k/song.mp3"), rows.Count());
        const ReservedDisplay display = ReservedDisplayOf(rows);
        EXPECT_EQ(display.count, c.count) << c.what;
        EXPECT_EQ(display.numbers, QString::fromUtf8(c.numbers)) << c.what;
        EXPECT_EQ(display.nextTitle, QString::fromUtf8(c.nextTitle)) << c.what;
    }
}

// The queue over the real song opener with fake engines, the reserved
// list's rows as a bare row model and a recording screen.
class ReservedQueueTest : public ::testing::Test {
protected:
    // The queue reads and writes this fixture's model. Without rows it does nothing at all, as
    // WithoutRowsNothingIsQueuedOrPlayed shows.
    ReservedQueueTest() { queue.SetRows(&rows); }

    // A song plays: the queue is asked while it does.
    void PlaySong(const char* path)
    {
        // Take empties the engine journal and the screen log is cleared, so later assertions see
        // only what the reservation itself causes.
        rig.opener.PlayFile(QString::fromUtf8(path));
        rig.Take();
        screen.calls.clear();
    }
    // The song ended as the next-song command leaves it: stopped, not playing.
    void EndSong()
    {
        // PretendStopped leaves the song as the next-song command does. The window log and journal
        // are then cleared so the effects of PlayNextReserved start from nothing.
        PretendStopped(rig.context.now);
        rig.window.calls.clear();
        rig.Take();
        screen.calls.clear();
    }
    void Queue(std::initializer_list<const char*> texts)
    {
        // Adds rows straight to the model, bypassing ReservedQueue, so the screen is not told.
        // Each row gets a distinct path /k/N.mp3 taken from the current row count.
        for (const char* text : texts)
            rows.AddRow(QString::fromUtf8(text), QStringLiteral("/k/%1.mp3").arg(rows.Count()), rows.Count());
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (int row = 0; row < rows.Count(); ++row)
            texts << rows.Text(row, SongListModel::kColumnTitle);
        return texts;
    }

    ControllerRig rig;
    SongListModel rows;
    RecordingQueueScreen screen;
    // Declared after rig, rows and screen, so the members it references are already constructed
    // when it is initialised.
    ReservedQueue queue{rig.context, rig.opener, screen};
};

TEST_F(ReservedQueueTest, ASongAskedForWhileNothingPlaysPlaysAtOnce)
{
    const struct {
        const char* what;
        std::function<void(ReservedQueue&)> reserve;
        QString screenTitle;  // the title the lyric loader shows
        QStringList screenCalls;
    } cases[] = {
        {"file", [](ReservedQueue& q) { q.ReserveFile(QStringLiteral("/k/Ngày Xưa.mp3"), false); },
         QStringLiteral("Ngày Xưa"), {"count 0", "numbers[]", "next[]"}},
        // A numbered or titled song empties the next title before it starts.
        {"numbered", [](ReservedQueue& q) { q.ReserveNumberedSong(QStringLiteral("/k/Ngày Xưa.mp3"), 12, false); },
         QStringLiteral("Ngày Xưa"), {"next[]", "count 0", "numbers[]", "next[]"}},
        {"titled at top",
         [](ReservedQueue& q) { q.ReserveTitledSong(QStringLiteral("/k/Ngày Xưa.mp3"), QStringLiteral("Hoàng Thị"), true); },
         QStringLiteral("Hoàng Thị"), {"next[]", "count 0", "numbers[]", "next[]"}},
    };
    // A fresh rig, model and screen per case: reusing the fixture's queue would find the previous
    // case's song still playing and would queue instead of starting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerRig fresh;
        SongListModel empty;
        RecordingQueueScreen shown;
        ReservedQueue idle(fresh.context, fresh.opener, shown);
        idle.SetRows(&empty);
        // This stale title is preset to show that numbered and titled reservations blank it with
        // an extra next[] before starting; the file case's log has no such first write.
        shown.nextTitle = QStringLiteral("Bài Trước");
        c.reserve(idle);
        // Starting at once never adds a row, and the screen is still mirrored afterwards with an
        // empty queue.
        EXPECT_EQ(empty.Count(), 0);
        EXPECT_EQ(fresh.state.playing, 1);
        EXPECT_EQ(fresh.state.currentSongPath, QStringLiteral("/k/Ngày Xưa.mp3"));
        EXPECT_EQ(fresh.screen.title, c.screenTitle);
        EXPECT_EQ(shown.calls, c.screenCalls);
    }
}

TEST_F(ReservedQueueTest, ASongAskedForWhileAnotherPlaysWaitsAtTheEndOrOnTop)
{
    PlaySong("/k/Đang Hát.mp3");
    // While a song plays, reservations append. The numbered one becomes 000245 - Hà Nội Mùa Thu,
    // and the plain file keeps only its file name as text, its full path in the path column and an
    // empty mark.
    queue.ReserveNumberedSong(QStringLiteral("/k/Hà Nội Mùa Thu.mp3"), 245, false);
    queue.ReserveFile(QStringLiteral("/k/Plain Song.kar"), false);
    EXPECT_TRUE(rig.Take().empty());  // nothing started
    EXPECT_EQ(Texts(), (QStringList{"000245 - Hà Nội Mùa Thu", "Plain Song"}));
    EXPECT_EQ(screen.count, 2);
    EXPECT_EQ(screen.numbers, QStringLiteral("  000245"));
    EXPECT_EQ(screen.nextTitle, QStringLiteral(" Hà Nội Mùa Thu"));
    EXPECT_EQ(rows.Text(1, SongListModel::kColumnPath), QStringLiteral("/k/Plain Song.kar"));
    EXPECT_EQ(rows.Text(1, SongListModel::kColumnMark), QString());

    screen.calls.clear();
    // true puts the row on top, so the head and the shown next title switch to this song while the
    // playing song stays untouched.
    queue.ReserveTitledSong(QStringLiteral("/tmp/sonadri/210345.kar"), QStringLiteral("Đôi Mắt"), true);
    EXPECT_EQ(Texts(), (QStringList{"210345 - Đôi Mắt", "000245 - Hà Nội Mùa Thu", "Plain Song"}));
    EXPECT_EQ(screen.calls, (QStringList{"count 3", "numbers[  210345  000245]", "next[ Đôi Mắt]"}));
    EXPECT_EQ(rig.state.currentSongPath, QStringLiteral("/k/Đang Hát.mp3"));
}

TEST_F(ReservedQueueTest, ASongAskedForWhileNothingPlaysButSongsWaitWaitsToo)
{
    // Rows exist although nothing plays, so the later reservations queue rather than start:
    // starting at once needs an empty queue as well as an idle player.
    Queue({"000001 - Một"});
    EXPECT_EQ(rig.state.playing, 0);
    queue.ReserveNumberedSong(QStringLiteral("/k/Hai.mp3"), 2, false);
    queue.ReserveFile(QStringLiteral("/k/Ba.mp3"), true);
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_EQ(rig.state.playing, 0);
    // Ba was reserved with true and so heads the list. As a plain-file head it leaves the next
    // title empty, while the numbers still list the two numbered rows behind it.
    EXPECT_EQ(Texts(), (QStringList{"Ba", "000001 - Một", "000002 - Hai"}));
    EXPECT_EQ(screen.count, 3);
    EXPECT_EQ(screen.numbers, QStringLiteral("  000001  000002"));
    EXPECT_EQ(screen.nextTitle, QString());  // a plain file at the head has no title
}

TEST_F(ReservedQueueTest, EightNumberedSongsShowTheCountAndSixNumbers)
{
    PlaySong("/k/Đang Hát.mp3");
    // Numbers 101 to 108 give eight rows; the screen shows the count 8 but lists only 000101 to
    // 000106.
    for (int number = 1; number <= 8; ++number)
        queue.ReserveNumberedSong(QStringLiteral("/k/Bài %1.mp3").arg(number), 100 + number, false);
    EXPECT_EQ(screen.count, 8);
    EXPECT_EQ(screen.numbers, QStringLiteral("  000101  000102  000103  000104  000105  000106"));
    EXPECT_EQ(screen.nextTitle, QStringLiteral(" Bài 1"));
}

TEST_F(ReservedQueueTest, TheNextSongComesFromTheHeadOfTheQueue)
{
    PlaySong("/k/Đang Hát.mp3");
    queue.ReserveNumberedSong(QStringLiteral("/k/Hà Nội Mùa Thu.mp3"), 245, false);
    queue.ReserveFile(QStringLiteral("/k/Plain Song.mp3"), false);
    queue.ReserveNumberedSong(QStringLiteral("/k/Ba.mp3"), 3, false);

    // Still playing: the queue stays, the screen is mirrored all the same.
    screen.calls.clear();
    // Asked while a song still plays, PlayNextReserved starts nothing and removes no row, but
    // still writes all three screen fields.
    queue.PlayNextReserved();
    EXPECT_EQ(rows.Count(), 3);
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_EQ(screen.calls.size(), 3);

    EndSong();
    // Once the song has stopped, the head row plays and is removed. The screen title is the row's
    // text after the hyphen, so it keeps its leading blank.
    queue.PlayNextReserved();
    EXPECT_EQ(rig.state.currentSongPath, QStringLiteral("/k/Hà Nội Mùa Thu.mp3"));
    EXPECT_EQ(rig.screen.title, QStringLiteral(" Hà Nội Mùa Thu"));  // the row's title, its blank kept
    EXPECT_EQ(Texts(), (QStringList{"Plain Song", "000003 - Ba"}));
    EXPECT_EQ(screen.calls, (QStringList{"count 2", "numbers[  000003]", "next[]"}));

    // A head without a title leaves the title handed over as it was.
    EndSong();
    // A plain-file head has no title of its own, so the title already held in the state is the one
    // shown.
    rig.state.queuedTitle = QStringLiteral("Đã Chọn");
    queue.PlayNextReserved();
    EXPECT_EQ(rig.state.currentSongPath, QStringLiteral("/k/Plain Song.mp3"));
    EXPECT_EQ(rig.screen.title, QStringLiteral("Đã Chọn"));
    EXPECT_EQ(screen.count, 1);
    EXPECT_EQ(screen.nextTitle, QStringLiteral(" Ba"));
}

TEST_F(ReservedQueueTest, WithAnEmptyQueueOnlyAVideoSongGoesBackToTheBackground)
{
    // With no rows, PlayNextReserved acts only after a video song. The .mpg case closes the song's
    // video and reopens the background, ending with media kind audio, while MP3 and KAR songs
    // leave the journal and the window untouched. The screen is mirrored as empty in every case.
    const struct {
        const char* song;
        int kindAfter;
        bool backToBackground;
    } cases[] = {
        {"/k/clip.mpg", kMediaAudio, true},
        {"/k/song.mp3", kMediaAudio, false},
        {"/k/song.kar", kMediaMidi, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        PlaySong(c.song);
        EndSong();
        queue.PlayNextReserved();
        const EngineJournal calls = rig.Take();
        EXPECT_EQ(rig.state.mediaKind, c.kindAfter);
        if (c.backToBackground) {
            // The song's video stops, then the background video plays again.
            ASSERT_GE(calls.size(), 2u);
            // The song's video must be stopped and closed before anything else; the background's
            // SetMediaPath comes later in the same journal.
            EXPECT_EQ(EngineJournal(calls.begin(), calls.begin() + 2), (EngineJournal{"video.Stop", "video.Close"}));
            EXPECT_NE(std::find(calls.begin(), calls.end(), "video.SetMediaPath(video.mpg,1)"), calls.end());
            // State 3 means playing, so the background video runs again with the position tick.
            EXPECT_EQ(rig.factory.video->GetState(), 3);
            EXPECT_TRUE(rig.timers.PositionTickRunning());
            // The player window stays idle under the background: the
            // prompt, no times.
            EXPECT_EQ(rig.window.title, QStringLiteral("Xin Chọn Bài Hát"));
            EXPECT_EQ(rig.window.elapsed, 0);
            EXPECT_EQ(rig.window.total, 0);
            EXPECT_EQ(std::count(rig.window.calls.begin(), rig.window.calls.end(), "ResetPosition"), 0);
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(rig.window.calls.empty());
        }
        EXPECT_EQ(screen.calls, (QStringList{"count 0", "numbers[]", "next[]"}));
    }
}

// Paths are read back whole: a long Linux path is queued and played as it is.
TEST_F(ReservedQueueTest, ALongPathIsPlayedWhole)
{
    // Appends folder names until the path exceeds 400 characters; both the path column and the
    // played path must equal it exactly.
    QString path = QStringLiteral("/home/ca");
    while (path.size() < 400)
        path += QStringLiteral("/Thư Mục Nhạc Karaoke Rất Dài");
    path += QStringLiteral("/Ngày Xưa.mp3");
    PlaySong("/k/Đang Hát.mp3");
    queue.ReserveNumberedSong(path, 7, false);
    EXPECT_EQ(rows.Text(0, SongListModel::kColumnPath), path);
    EndSong();
    queue.PlayNextReserved();
    EXPECT_EQ(rig.state.currentSongPath, path);
}

TEST_F(ReservedQueueTest, WithoutRowsNothingIsQueuedOrPlayed)
{
    // With no rows the queue neither queues nor plays, makes no engine call and writes nothing to
    // the screen, even through ShowReservedOnScreen.
    queue.SetRows(nullptr);
    queue.ReserveFile(QStringLiteral("/k/a.mp3"), false);
    queue.PlayNextReserved();
    queue.ShowReservedOnScreen();
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_TRUE(screen.calls.isEmpty());

    // The rows going away (the reserved list destroyed) leaves no dangling queue.
    auto gone = std::make_unique<SongListModel>();
    queue.SetRows(gone.get());
    // Destroying the model makes rows() report null, so a later reservation finds no rows and does
    // nothing.
    gone.reset();
    EXPECT_EQ(queue.rows(), nullptr);
    queue.ReserveFile(QStringLiteral("/k/a.mp3"), false);
    EXPECT_TRUE(rig.Take().empty());
}

}  // namespace
