/*
 * Checks how errno values map to HRESULT codes, finding files by name while ignoring case in a
 * temporary directory, and posting engine events to a QObject. Receiver records the generation of
 * each engine event it gets, so the test can see that nothing arrives until posted events are
 * flushed.
 */
#include "platform/engine_event.h"
#include "platform/file_lookup.h"
#include "platform/result.h"
#include "support/temp_dir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

TEST(Result, ErrnoMapsToWin32Codes)
{
    EXPECT_EQ(ResultFromErrno(ENOENT), static_cast<HRESULT>(0x80070002u));
    EXPECT_EQ(ResultFromErrno(EACCES), static_cast<HRESULT>(0x80070005u));
    // Zero maps to success, and every failing errno tested counts as Failed.
    EXPECT_EQ(ResultFromErrno(0), 0);
    EXPECT_TRUE(Failed(ResultFromErrno(EIO)));
    EXPECT_TRUE(Failed(E_INVALID_FILE_FORMAT));
    EXPECT_EQ(static_cast<std::uint32_t>(E_INVALID_FILE_FORMAT), 0x8004022Fu);
}

TEST(FileLookup, FindsNamesIgnoringCase)
{
    TempDir dir;
    dir.Write("HotDog00.dat", "x");
    dir.Write("Bài Hát.LRC", "x");
    std::filesystem::create_directory(dir.path() / "Songs");
    dir.Write("Songs/Một.KAR", "x");

    // Case is matched for non-ASCII letters too. A missing name, an empty name or a missing
    // directory give an empty result.
    EXPECT_EQ(FindFileIgnoringCase(dir.path(), "HOTDOG00.DAT"), dir.path() / "HotDog00.dat");
    EXPECT_EQ(FindFileIgnoringCase(dir.path(), "bài hát.lrc"), dir.path() / "Bài Hát.LRC");
    EXPECT_EQ(FindFileIgnoringCase(dir.path(), "BÀI HÁT.LRC"), dir.path() / "Bài Hát.LRC");
    EXPECT_FALSE(FindFileIgnoringCase(dir.path(), "NEWTON00.DAT"));
    EXPECT_FALSE(FindFileIgnoringCase(dir.path(), ""));
    EXPECT_FALSE(FindFileIgnoringCase(dir.path() / "missing", "x"));

    // Every component, the folder included, is resolved to the spelling it has on disk.
    EXPECT_EQ(ResolvePathIgnoringCase(dir.path() / "SONGS" / "MỘT.kar"), dir.path() / "Songs" / "Một.KAR");
    EXPECT_FALSE(ResolvePathIgnoringCase(dir.path() / "songs" / "hai.kar"));
}

class Receiver : public QObject {
public:
    std::vector<std::uint64_t> generations;

protected:
    // Consumes only WM_AUDIO_GRAPH_EVENT and passes other events to QObject's handler.
    bool event(QEvent* e) override
    {
        if (e->type() == WM_AUDIO_GRAPH_EVENT) {
            generations.push_back(static_cast<EngineEvent*>(e)->generation());
            return true;
        }
        return QObject::event(e);
    }
};

TEST(EngineEvents, ArePostedNotSent)
{
    Receiver receiver;
    const std::uint64_t first = NextEngineGeneration();
    const std::uint64_t second = NextEngineGeneration();
    EXPECT_NE(first, second);
    PostEngineEvent(&receiver, WM_AUDIO_GRAPH_EVENT, first, 1);
    // A null receiver is accepted and posts nothing. The list stays empty until sendPostedEvents,
    // so the event was queued rather than delivered at once.
    PostEngineEvent(nullptr, WM_AUDIO_GRAPH_EVENT, first, 1);
    EXPECT_TRUE(receiver.generations.empty());
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(receiver.generations.size(), 1u);
    EXPECT_EQ(receiver.generations[0], first);
    EXPECT_EQ(static_cast<int>(WM_MIDI_SONG_END), 0x400 + 103);
}

} // namespace
