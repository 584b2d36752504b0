/*
 * Empties a folder only after checking that it is a directory owned by the effective user with no
 * group or other permission bits. Its entries are listed first and then removed one by one, and
 * the count of removed entries is returned.
 */
#include "services/temp_folder_cleaning.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsPrivateFolder(const fs::path& folder)
{
    struct stat info {};
    // lstat examines a symbolic link itself, so a link in place of the folder is rejected as not a
    // directory.
    if (folder.empty() || lstat(folder.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

int EmptyPrivateFolder(const fs::path& folder)
{
    if (!IsPrivateFolder(folder))
        return -1;
    std::error_code error;
    std::vector<fs::path> entries;
    // The whole listing is gathered before anything is deleted. A listing error stops the listing
    // but keeps the entries found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    int removed = 0;
    for (const fs::path& entry : entries) {
        std::error_code ignored;
        // remove_all reports 0 on failure, so an entry that could not be removed is skipped and
        // not counted.
        if (fs::remove_all(entry, ignored) > 0)
            ++removed;
    }
    return removed;
}
