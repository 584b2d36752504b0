#include "platform/private_temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

bool IsUsableParent(const char* value)
{
    return value && *value && fs::path(value).is_absolute();
}

// An existing entry is ours to use only when it is a real folder of this
// user; others' folders and symbolic links could send files elsewhere.
bool IsOwnFolder(const fs::path& folder)
{
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

// `parent`/`name` made with mode 0700, or accepted when it is already ours.
bool MakeOwnFolder(const fs::path& folder)
{
    if (mkdir(folder.c_str(), 0700) == 0)
        return IsOwnFolder(folder);
    return errno == EEXIST && IsOwnFolder(folder);
}

fs::path MakeFreshFolder(const fs::path& parent, const std::string& name)
{
    std::string pattern = (parent / (name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// "sonadri-<uid>" under a folder all users share, or a fresh one beside it
// when that name is taken by something unsafe; empty when neither can be made.
fs::path MakeSharedSubfolder(const fs::path& parent)
{
    const std::string name = "sonadri-" + std::to_string(geteuid());
    const fs::path folder = parent / name;
    if (MakeOwnFolder(folder))
        return folder;
    return MakeFreshFolder(parent, name);
}

} // namespace

fs::path MakePrivateTempFolder(const char* runtimeDir, const char* tmpDir)
{
    if (IsUsableParent(runtimeDir)) {
        const fs::path folder = fs::path(runtimeDir) / "sonadri";
        if (MakeOwnFolder(folder))
            return folder;
    }
    if (IsUsableParent(tmpDir)) {
        if (fs::path folder = MakeSharedSubfolder(tmpDir); !folder.empty())
            return folder;
    }
    // $TMPDIR may name a folder that is gone or not writable: /tmp is always there.
    return MakeSharedSubfolder("/tmp");
}

const fs::path& PrivateTempFolder()
{
    static const fs::path folder =
        MakePrivateTempFolder(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"));
    return folder;
}
