// The real program as a desktop's media widget, headset buttons or playerctl
// meet it: its MPRIS2 player over the private session bus. Each method is
// heard in the null sink or read back, and the changes of status and song
// are announced.
#include "pointer_and_screen.h"
#include "program_process.h"
#include "program_songs.h"
#include "media_widget.h"

#include "support/media_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>

namespace fs = std::filesystem;

namespace {

TEST(MprisProgramSound, ThePlayerInterfacePausesResumesTogglesAndAnnouncesTheSong)
{
    REQUIRE_TEST_SINK();
    Program program;
    const fs::path songs = program.FolderPath("data") / "songs";
    fs::create_directories(songs);
    WriteSongBytes(songs / "Bài Một.kar", StruckNoteSong(69, 30));  // 440 Hz
    WriteSongBytes(songs / "Bài Hai.kar", StruckNoteSong(76, 30));  // 659 Hz
    ASSERT_TRUE(WriteProgramPlayList(program.FolderPath("data"), {songs / "Bài Một.kar", songs / "Bài Hai.kar"}));
    QDir().mkpath(QFileInfo(program.SettingsFile()).path());
    {
        QSettings settings(program.SettingsFile(), QSettings::IniFormat);
        settings.setValue("Setup/FullScreen", 0);
        settings.setValue("Setup/ReservedListEnable", 0);
    }
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
    MediaWidget widget;
    ASSERT_TRUE(WaitUntil([&] { return widget.Find(program.pid()); })) << "the program is not on the bus";
    EXPECT_EQ(widget.Status(), QStringLiteral("Stopped"));
    EXPECT_EQ(widget.TrackId(), QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    EXPECT_DOUBLE_EQ(widget.Property("Volume").toDouble(), 1.0);

    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    // Play with nothing loaded: the play list's first row.
    ASSERT_TRUE(widget.Call("Play"));
    ASSERT_TRUE(WaitUntil([&] { return widget.Status() == QStringLiteral("Playing"); }));
    EXPECT_EQ(widget.Title(), QString::fromUtf8("Bài Một"));
    ASSERT_TRUE(WaitUntil([&] { return widget.Metadata().value("mpris:length").toLongLong() > 29000000; }));
    const QString firstTrack = widget.TrackId();
    EXPECT_TRUE(firstTrack.startsWith(QStringLiteral("/org/mpris/MediaPlayer2/sonadri/Track/")));
    WaitUntil([] { return false; }, 2000);

    // Pause: the song halts where it stands.
    ASSERT_TRUE(widget.Call("Pause"));
    ASSERT_TRUE(WaitUntil([&] { return widget.Status() == QStringLiteral("Paused"); }));
    // The position of the last display tick, once it has come.
    WaitUntil([] { return false; }, 300);
    const qlonglong pausedAt = widget.Position();
    EXPECT_GT(pausedAt, 1000000);
    WaitUntil([] { return false; }, 1500);
    EXPECT_EQ(widget.Position(), pausedAt) << "the song went on while paused";
    // Play resumes from there, not from the start.
    ASSERT_TRUE(widget.Call("Play"));
    ASSERT_TRUE(WaitUntil([&] { return widget.Status() == QStringLiteral("Playing"); }));
    ASSERT_TRUE(WaitUntil([&] { return widget.Position() > pausedAt + 500000; }));
    EXPECT_LT(widget.Position(), pausedAt + 3000000) << "Play started the song again";
    WaitUntil([] { return false; }, 1500);
    // PlayPause toggles: a pause, then on again.
    ASSERT_TRUE(widget.Call("PlayPause"));
    ASSERT_TRUE(WaitUntil([&] { return widget.Status() == QStringLiteral("Paused"); }));
    WaitUntil([] { return false; }, 1500);
    const qlonglong toggledAt = widget.Position();
    ASSERT_TRUE(widget.Call("PlayPause"));
    ASSERT_TRUE(WaitUntil([&] { return widget.Status() == QStringLiteral("Playing"); }));
    ASSERT_TRUE(WaitUntil([&] { return widget.Position() > toggledAt + 500000; }));
    EXPECT_EQ(widget.TrackId(), firstTrack);
    WaitUntil([] { return false; }, 1500);
    // Next and Previous as the media keys.
    ASSERT_TRUE(widget.Call("Next"));
    ASSERT_TRUE(WaitUntil([&] { return widget.Title() == QString::fromUtf8("Bài Hai"); }));
    EXPECT_NE(widget.TrackId(), firstTrack);
    WaitUntil([] { return false; }, 2000);
    ASSERT_TRUE(widget.Call("Previous"));
    ASSERT_TRUE(WaitUntil([&] { return widget.Title() == QString::fromUtf8("Bài Một"); }));
    WaitUntil([] { return false; }, 2000);
    // Stop: nothing loaded any more.
    ASSERT_TRUE(widget.Call("Stop"));
    ASSERT_TRUE(WaitUntil([&] { return widget.Status() == QStringLiteral("Stopped"); }));
    EXPECT_EQ(widget.TrackId(), QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    WaitUntil([] { return false; }, 2500);
    const std::vector<int> heard = PitchesHeard(recorder.Stop(), 2, 1000);

    // Announced as it happened.
    WaitUntil([&] { return widget.heard.statuses.size() >= 7; }, 2000);
    // A song's start is Stopped until its player answers, nothing of it heard
    // yet: one seen between two songs is their change, no stop.
    QStringList statuses;
    for (qsizetype i = 0; i < widget.heard.statuses.size(); ++i) {
        const QString& status = widget.heard.statuses[i];
        const bool start = status == QStringLiteral("Stopped") && i + 1 < widget.heard.statuses.size() &&
                           widget.heard.statuses[i + 1] == QStringLiteral("Playing");
        if (!start && (statuses.isEmpty() || statuses.back() != status))
            statuses << status;
    }
    EXPECT_EQ(statuses, (QStringList{"Playing", "Paused", "Playing", "Paused", "Playing", "Stopped"}))
        << widget.heard.statuses.join(' ').toStdString();
    EXPECT_EQ(widget.heard.titles.front(), QString::fromUtf8("Bài Một"));
    EXPECT_TRUE(widget.heard.titles.contains(QString::fromUtf8("Bài Hai")));
    EXPECT_EQ(widget.heard.titles.back(), QString());
    // Heard: A4, its two pauses, E5, A4 again, then nothing.
    std::string text;
    for (int pitch : heard)
        text += std::to_string(pitch) + " ";
    std::vector<int> sounds = heard;
    if (!sounds.empty() && sounds.front() == 1000)
        sounds.erase(sounds.begin());
    EXPECT_EQ(sounds, (std::vector<int>{0, 1000, 0, 1000, 0, 7, 0, 1000})) << text;
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM));
}

}  // namespace
