/*
 * Checks MakePrivateTempFolder and PrivateTempFolder, which returns one result for the whole
 * process. MakePrivateTempFolder takes a runtime folder and a temporary folder as C strings and
 * returns a directory with mode 0700. The tests cover the runtime folder when it is usable, a
 * per-user subfolder of the temporary folder when it is not, and /tmp as a last resort. They also
 * cover an existing name that is open to others, is a symbolic link or belongs to another user.
 */
#include "platform/private_temp_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace fs = std::filesystem;

namespace {

// Uses lstat rather than stat so a symbolic link is reported as itself. A failed call fails the
// test and returns a zeroed mode.
mode_t ModeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// The expected per-user name under the temporary folder: a fixed prefix plus the effective user
// id.
const std::string kShared = "sonadri-" + std::to_string(geteuid());

TEST(PrivateTempFolder, LivesInTheRuntimeFolderWhenThereIsOne)
{
    TempDir runtime, tmp;
    const fs::path folder = MakePrivateTempFolder(runtime.path().c_str(), tmp.path().c_str());
    EXPECT_EQ(folder, runtime.path() / "sonadri");
    EXPECT_TRUE(S_ISDIR(ModeOf(folder)));
    // Only the permission bits are compared; the file-type bits are masked away.
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
    // Made once, found again.
    EXPECT_EQ(MakePrivateTempFolder(runtime.path().c_str(), tmp.path().c_str()), folder);
}

TEST(PrivateTempFolder, IsAPrivateSubfolderOfTheSharedTemporaryFolder)
{
    TempDir tmp;
    // A null, empty or relative runtime folder is never used.
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/run"}) {
        const fs::path folder = MakePrivateTempFolder(runtime, tmp.path().c_str());
        EXPECT_EQ(folder, tmp.path() / kShared);
        EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
    }
    // /tmp itself when $TMPDIR is not usable, but never /tmp as such.
    const fs::path fallback = MakePrivateTempFolder(nullptr, "relative/tmp");
    EXPECT_EQ(fallback.parent_path(), fs::path("/tmp"));
    EXPECT_NE(fallback, fs::path("/tmp"));
    EXPECT_EQ(ModeOf(fallback) & 0777, 0700u);
}

TEST(PrivateTempFolder, FallsBackToTmpWhenNeitherFolderCanBeUsed)
{
    TempDir tmp;
    const fs::path gone = tmp.path() / "gone";
    const fs::path file = tmp.Write("file", "");
    struct Case {
        const char* name;
        fs::path runtime;
        fs::path tmpDir;
    };
    // A missing parent or a regular file makes both candidates unusable. The result then sits
    // directly in /tmp, under a name that begins with the per-user prefix.
    const Case cases[] = {
        {"both missing", gone / "run", gone / "tmp"},
        {"both files", file, file},
    };
    for (const Case& c : cases) {
        const fs::path folder = MakePrivateTempFolder(c.runtime.c_str(), c.tmpDir.c_str());
        ASSERT_FALSE(folder.empty()) << c.name;
        EXPECT_EQ(folder.parent_path(), fs::path("/tmp")) << c.name;
        EXPECT_EQ(folder.filename().string().rfind(kShared, 0), 0u) << c.name;
        EXPECT_EQ(ModeOf(folder) & 0777, 0700u) << c.name;
        // Nothing is created along the missing paths.
        EXPECT_FALSE(fs::exists(gone)) << c.name;
    }
}

TEST(PrivateTempFolder, TightensItsOwnFolderAndAvoidsOthers)
{
    TempDir tmp;
    const fs::path shared = tmp.path() / kShared;

    // An own folder left open to others is closed again.
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    // chmod after mkdir because the umask may have stripped bits from 0777.
    chmod(shared.c_str(), 0777);
    EXPECT_EQ(MakePrivateTempFolder(nullptr, tmp.path().c_str()), shared);
    EXPECT_EQ(ModeOf(shared) & 0777, 0700u);
    fs::remove(shared);

    // A symbolic link planted under the name is not followed.
    TempDir elsewhere;
    // With a link at the name, a fresh folder named with the prefix plus "-" is made beside it,
    // and the link itself stays in place.
    fs::create_directory_symlink(elsewhere.path(), shared);
    fs::path folder = MakePrivateTempFolder(nullptr, tmp.path().c_str());
    EXPECT_NE(folder, shared);
    EXPECT_EQ(folder.parent_path(), tmp.path());
    EXPECT_EQ(folder.filename().string().rfind(kShared + "-", 0), 0u) << folder;
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
    EXPECT_TRUE(S_ISLNK(ModeOf(shared)));
    fs::remove(shared);

    // Nor is a folder that belongs to someone else.
    fs::create_directory(shared);
    // Handing the folder to another uid needs privileges; without them the check is skipped.
    if (chown(shared.c_str(), geteuid() + 1, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only the superuser can give a folder away";
    folder = MakePrivateTempFolder(nullptr, tmp.path().c_str());
    EXPECT_NE(folder, shared);
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
}

TEST(PrivateTempFolder, IsTheSameForTheWholeProcess)
{
    const fs::path& folder = PrivateTempFolder();
    ASSERT_FALSE(folder.empty());
    // Each call returns the same object, so the folder is chosen once per process.
    EXPECT_EQ(&PrivateTempFolder(), &folder);
    EXPECT_NE(folder, fs::path("/tmp"));
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
}

} // namespace
