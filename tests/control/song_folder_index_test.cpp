// The song folders kept in memory for the number entry: a key never waits
// for a folder, however slowly it lists (an injected lister that holds until
// the test lets it go stands in for a sleeping disk or a network share).

#include "number_entry_rig.h"

#include "control/song_folder_index.h"
#include "held_worker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// A lister that holds every listing until Release, and counts them.
class HeldLister {
public:
    FolderLister lister()
    {
        return [this](const QString& folder) {
            {
                std::unique_lock lock(mutex_);
                released_.wait(lock, [this] { return open_; });
            }
            ++calls;
            return ListSongFolder(folder);
        };
    }
    void Release()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        released_.notify_all();
    }
    std::atomic<int> calls{0};

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
};

// The entry over an index of its own, as the main frame wires them.
struct IndexedEntry {
    explicit IndexedEntry(FolderLister lister) : index(std::move(lister))
    {
        r.entry.SetFolderIndex(&index);
        QObject::connect(&index, &SongFolderIndex::listed, [this] { r.entry.FoldersListed(); });
        r.WriteFile("songs1", "00042 Bai so 42.inf",
                    "<data><title>Bài số 42</title><karaokelink>C:\\k\\song42.kar</karaokelink></data>");
    }
    bool RunUntil(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    void RunFor(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QString Preview() const { return r.field.LookupText(); }

    NumberEntryRig r;
    SongFolderIndex index;
};

TEST(SongFolderIndex, AKeyNeverWaitsForAFolderThatIsSlowToList)
{
    HeldLister held;
    IndexedEntry e(held.lister());
    // The window's thread keeps turning while the folder is held: its timer ticks.
    int ticks = 0;
    QTimer paint;
    QObject::connect(&paint, &QTimer::timeout, [&] { ++ticks; });
    paint.start(20);

    QElapsedTimer clock;
    clock.start();
    e.r.Type("42");
    const qint64 keysMs = clock.elapsed();
    // The keys came back while the listing is still held: nothing waited for it.
    EXPECT_EQ(held.calls, 0);
    EXPECT_EQ(e.Preview(), QString());
    e.RunUntil([&] { return ticks >= 10; });
    EXPECT_EQ(held.calls, 0);
    std::printf("two keys with the folder's listing held: %lld ms\n", static_cast<long long>(keysMs));

    held.Release();
    ASSERT_TRUE(e.RunUntil([&] { return e.Preview() == u"Bài số 42"; })) << e.Preview().toStdString();
    e.r.Enter();
    EXPECT_EQ(e.r.queueCalls.calls,
              std::vector<QString>{QStringLiteral("file %1 end").arg(e.r.Folder("songs1") + "/song42.kar")});
    EXPECT_EQ(e.r.field.GetNumberValue(), 0);
}

TEST(SongFolderIndex, AFolderSongsTitleIsReadOnTheWorkerAndALateOneForAnEarlierNumberIsDropped)
{
    struct Case {
        const char* what;
        const char* typed;      // after the number whose title is held
        QString preview;        // once the held title has come
    };
    const Case cases[] = {
        {"nothing more typed", "", QString::fromUtf8("Bài Một Hai")},
        {"a digit changed meanwhile", "b7", QString::fromUtf16(kNumberNotFound)},
    };
    for (const Case& c : cases) {
        IndexedEntry e(ListSongFolder);
        e.r.WriteFile("songs1", "123456 Bai.mp3", "not sound");
        // The side file's name differs in case: finding it reads the folder.
        e.r.WriteFile("songs1", "123456 BAI.LRC", "[ti:Bài Một Hai]\n[00:01.00]la\n");
        HeldWorker held;
        e.r.entry.ReadTitlesOn(&held.worker);
        e.r.Type("123456");
        // Listed, found, and its title asked for: the text stays empty meanwhile.
        ASSERT_TRUE(e.RunUntil([&] { return !e.index.Find("123456").path.isEmpty(); })) << c.what;
        e.RunFor(200);
        EXPECT_EQ(e.Preview(), QString()) << c.what;
        e.r.Type(c.typed);
        held.Release();
        e.RunUntil([&] { return e.Preview() == c.preview; });
        e.RunFor(200);
        EXPECT_EQ(e.Preview(), c.preview) << c.what;
    }
}

TEST(SongFolderIndex, EnterBeforeTheFoldersAreListedQueuesOnceTheyAre)
{
    HeldLister held;
    IndexedEntry e(held.lister());
    e.r.Type("42");
    e.r.Enter();
    // Neither "NOT FOUND" nor a reset: the number waits for the folders.
    EXPECT_TRUE(e.r.queueCalls.calls.empty());
    EXPECT_EQ(e.r.field.GetNumberValue(), 42);
    held.Release();
    ASSERT_TRUE(e.RunUntil([&] { return !e.r.queueCalls.calls.empty(); }));
    EXPECT_EQ(e.r.queueCalls.calls,
              std::vector<QString>{QStringLiteral("file %1 end").arg(e.r.Folder("songs1") + "/song42.kar")});
    EXPECT_EQ(e.r.field.GetNumberValue(), 0);
}

TEST(SongFolderIndex, AFolderIsListedOncePerChangeAndKeysReadItFromMemory)
{
    std::atomic<int> calls{0};
    IndexedEntry e([&calls](const QString& folder) {
        ++calls;
        return ListSongFolder(folder);
    });
    int arrived = 0;
    QObject::connect(&e.index, &SongFolderIndex::listed, [&arrived] { ++arrived; });
    e.index.SetFolders(e.r.rig.settings.SongsLocation);
    // The lists count once they have reached the window's thread, not when
    // the worker has read them.
    ASSERT_TRUE(e.RunUntil([&] { return arrived == 3; }));
    EXPECT_EQ(calls, 3);
    // Every key of one number reads the lists in memory; a new number has
    // the three folders listed again behind it (a share tells of no changes).
    e.r.Type("42");
    e.r.Enter();
    EXPECT_EQ(e.r.queueCalls.calls.size(), 1u);
    ASSERT_TRUE(e.RunUntil([&] { return calls == 6; }));
    const int before = calls;
    QElapsedTimer settle;
    settle.start();
    e.RunUntil([&] { return settle.elapsed() > 500; });
    EXPECT_EQ(calls, before);

    // Twenty songs copied in: one listing of that folder, and the new song is found.
    for (int n = 1; n <= 20; ++n)
        e.r.WriteFile("songs2", "7" + std::to_string(n) + "00 song.inf",
                      "<data><title>New " + std::to_string(n) + "</title><karaokelink>n.mp3</karaokelink></data>");
    ASSERT_TRUE(e.RunUntil([&] { return e.index.Find("71400").kind == kSongFileInfo; }));
    settle.restart();
    e.RunUntil([&] { return settle.elapsed() > 500; });
    EXPECT_LE(calls - before, 2);
}

TEST(SongFolderIndex, FindsWhatTheFolderLookUpFinds)
{
    TempDir dir;
    const fs::path folder = dir.path() / "songs";
    fs::create_directories(folder / "123 folder");
    for (const char* name : {"b123.mp3", "A123.kar", "123.lrc", "123.CDG", ".123 hidden.mp3",
                             "x456.MID", "9 789.inf", "song 555.avi"})
        std::ofstream(folder / name) << "x";
    fs::create_symlink(folder / "b123.mp3", folder / "link 777.mp3");
    const QString path = FromFsPath(folder);
    SongFolderIndex index;
    index.SetFolders({path, QString(), QString()});
    QDeadlineTimer deadline(10000);
    bool pending = true;
    while ((index.Find("1", &pending), pending) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (const char* number : {"123", "456", "789", "555", "777", "999", "5"}) {
        QString expectedPath;
        const int expected = FindSongFiles(path, number, expectedPath);
        const SongFileMatch match = index.Find(number);
        EXPECT_EQ(match.kind, expected) << number;
        EXPECT_EQ(match.path, expectedPath) << number;
    }
}

}  // namespace

TEST(SongFolderIndex, TheEndNeverWaitsLongForAFolderThatHangs)
{
    auto held = std::make_shared<HeldLister>();  // outlives the listing left behind
    std::atomic<bool> entered{false};
    auto index = std::make_unique<SongFolderIndex>([held, &entered](const QString& folder) {
        entered = true;
        return held->lister()(folder);
    });
    index->SetFolders({QStringLiteral("/hanging/share"), QString(), QString()});
    QDeadlineTimer deadline(10000);
    while (!entered && !deadline.hasExpired())
        QThread::msleep(5);
    ASSERT_TRUE(entered);
    QElapsedTimer clock;
    clock.start();
    index.reset();
    EXPECT_LT(clock.elapsed(), 5000);
    held->Release();
}
