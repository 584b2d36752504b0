// The real program with songs that once held its window: a MIDI song that
// ends as soon as it starts (its output is closed at once) and a song whose
// LRC file is 50 MB. Each plays from the play list through MPRIS2 while the
// background video is watched: it never stands still for long, and the
// song's lyrics still load.

#include "media_widget.h"
#include "painting_watch.h"
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"
#include "support/media_test_support.h"
#include "support/tone_bursts.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kPlayerAt(100, 100);
constexpr QPoint kVideoAt(100, 480);

// A MIDI song with nothing to play: it ends as it starts.
std::string InstantMidiSong()
{
    SmfTrack tempo;
    tempo.Tempo(0, 500000).EndOfTrack();
    SmfTrack music;
    music.Program(0, 0, kFlute);
    return BuildSmf(1, kDivision, {tempo, music.EndOfTrack()});
}

// An LRC file of about `megabytes` MB: its title, then timed lines on and on.
void WriteLargeLrc(const fs::path& path, int megabytes)
{
    std::ofstream out(path, std::ios::binary);
    out << "[ti:Bài Rất Dài]\n";
    const std::string line = "[00:01.00]la la la la la la la la la la la la la la la la\n";
    for (std::size_t written = 0; written < static_cast<std::size_t>(megabytes) << 20; written += line.size())
        out << line;
}

struct HostileSong {
    const char* what;
    std::function<fs::path(const fs::path& folder)> write;   // returns the song
    QString title;   // the title the song's lyrics give
};

TEST(HostileSongsDesktop, AnInstantMidiSongAndA50MbLrcFileNeverStopTheWindowPainting)
{
    REQUIRE_TEST_SINK();
    const HostileSong songs[] = {
        {"a MIDI song that ends at once",
         [](const fs::path& folder) {
             WriteSongBytes(folder / "Ngắn.mid", InstantMidiSong());
             return folder / "Ngắn.mid";
         },
         QString::fromUtf8("Ngắn")},
        {"a song with a 50 MB LRC file",
         [](const fs::path& folder) {
             WriteSongBytes(folder / "Dài.mp3", ToneBurstWav({{0, 20000, 440}}, 20000));
             WriteLargeLrc(folder / "Dài.lrc", 50);
             return folder / "Dài.mp3";
         },
         QString::fromUtf8("Bài Rất Dài")},
    };
    for (const HostileSong& song : songs) {
        Program program;
        const fs::path folder = program.FolderPath("data") / "songs";
        fs::create_directories(folder);
        ASSERT_TRUE(WriteProgramPlayList(program.FolderPath("data"), {song.write(folder)})) << song.what;
        program.WriteSetup(WindowsAt(kPlayerAt, kVideoAt, {
            {"ReservedListEnable", 0},
        }));
        ASSERT_TRUE(program.StartAndWaitForCreation()) << song.what << ": " << program.errors().toStdString();
        MediaWidget widget;
        ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); })) << song.what;
        const QRect videoMiddle(kVideoAt + QPoint(150, 130), QSize(120, 90));
        QImage last = GrabScreen(videoMiddle);
        ASSERT_TRUE(WaitUntil([&] { return GrabScreen(videoMiddle) != last; })) << song.what << ": no moving video";

        PaintingWatch watch(videoMiddle);
        ASSERT_TRUE(widget.Call("Play")) << song.what;
        QStringList titles;
        watch.Watch(5000, [&] {
            const QString title = widget.Title();
            if (!title.isEmpty() && !titles.contains(title))
                titles << title;
            return false;
        });
        const qint64 longest = watch.LongestStillMs();
        titles += widget.heard.titles;
        std::printf("%s: the video stood still at most %lld ms\n", song.what, static_cast<long long>(longest));
        EXPECT_TRUE(titles.contains(song.title)) << song.what << ": " << titles.join(", ").toStdString();
        EXPECT_LT(longest, 400) << song.what;
        EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << song.what << ": " << program.errors().toStdString();
    }
}

}  // namespace
