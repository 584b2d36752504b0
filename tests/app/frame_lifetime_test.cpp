// The real main frame's shut-down while something of its playback side is
// still on its way: a timer about to fire, a worker's answer, a posted call.
// After the shut-down nothing of it may run, since what it would reach is
// gone (the sanitize build reports any such access as a use after free).

#include "app/frame_parts.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "control/command_ids.h"
#include "control/song_end_watch.h"
#include "frame_test_support.h"
#include "platform/engine_event.h"
#include "screen/karaoke_screen.h"
#include "songs/zip_writer.h"
#include "support/media_test_support.h"
#include "support/scripted_dialogs.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The program's frame with every part installed, created over a fake system
// whose song folder holds song 123456 with its LRC title.
struct RunningFrame {
    RunningFrame()
    {
        fs::create_directories(songs());
        std::ofstream(songs() / "123456 Bai.mp3") << "not sound";
        std::ofstream(songs() / "123456 Bai.lrc") << "[ti:Bai Mot Hai]\n[00:01.00]la\n";
        system.WriteInt("ReservedListEnable", 1);
        system.WriteString("SongsLocation1", QString::fromStdString(songs().string()));
        frame = std::make_unique<CMainFrame>(system.Environment());
        InstallFrameParts(*frame, dialogs);
    }

    fs::path songs() const { return system.dir.path() / "songs"; }
    CKaraokeScreen& screen() const { return *frame->playback()->screen(); }
    // Keys typed on the reserved list, as the singer types a number.
    void Type(const std::vector<Qt::Key>& keys) const
    {
        for (const Qt::Key key : keys)
            QTest::keyClick(frame->reservedListWindow(), key);
    }
    bool TemporaryFolderEmpty() const { return fs::is_empty(system.temporaryFolder()); }

    FakeSystem system;
    ScriptedDialogs dialogs;
    std::unique_ptr<CMainFrame> frame;
};

const std::vector<Qt::Key> kNumber = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6};

TEST(FrameLifetime, NothingOfThePlaybackSideAnswersAfterTheShutDown)
{
    const struct {
        const char* what;
        // Leaves something on its way, just before the shut-down.
        std::function<void(RunningFrame&)> leave;
    } cases[] = {
        {"the end watch's next look", [](RunningFrame&) {}},
        {"a zip song being taken out",
         [](RunningFrame& r) {
             const fs::path archive = r.system.dir.path() / "song.zip";
             WriteZip(archive, {ZipEntry("song.mp3", std::string(200000, 'm')), ZipEntry("song.lrc", "[ti:x]\n")});
             r.frame->PlayFile(QString::fromStdString(archive.string()));
         }},
        {"a typed number waiting for the song folders", [](RunningFrame& r) { r.Type(kNumber); }},
        {"a typed number's title being read",
         [](RunningFrame& r) {
             r.Type(kNumber);
             ASSERT_TRUE(PumpUntil([&] { return r.screen().LookupText().contains(u"Bai Mot Hai"); }, 10s))
                 << r.screen().LookupText().toStdString();
             // Backspace and the digit again: the title is asked for anew.
             r.Type({Qt::Key_Backspace, Qt::Key_6});
         }},
        {"a song that could not start moving on",
         // Without a MIDI output a MIDI song fails as it starts.
         [](RunningFrame& r) { r.frame->PlayFile(QString::fromStdString((r.songs() / "x.kar").string())); }},
        {"engine ends posted to the frame",
         [](RunningFrame& r) {
             for (const QEvent::Type type : {WM_AUDIO_GRAPH_EVENT, WM_MIDI_SONG_END, WM_FLASH_MOVIE_END})
                 QCoreApplication::postEvent(r.frame.get(), new EngineEvent(type, 1, 1));
         }},
    };
    for (const auto& c : cases) {
        RunningFrame r;
        ASSERT_TRUE(r.frame->Create()) << c.what;
        r.system.RunWaits();
        c.leave(r);
        r.frame->Destroy();
        // Long past when it would have answered; the frame object itself is
        // still there, as it is while the event loop ends.
        PumpFor(std::chrono::milliseconds(2 * kEndWatchTickMs));
        EXPECT_EQ(r.frame->play().playing, 0) << c.what;
        EXPECT_TRUE(r.TemporaryFolderEmpty()) << c.what;
        EXPECT_FALSE(r.frame->commands().Run(kCmdNextSong)) << c.what;
    }
}

}  // namespace
