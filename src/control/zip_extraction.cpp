/*
 * Extracts at most the first two items of a song archive into `folder`, records each file written
 * and picks the playable song from the names. A shared cancel flag can stop the extraction part
 * way. After a cancel, everything written is removed and no song is returned. RemoveExtractedFiles
 * deletes the listed files and then prunes their emptied folders up to the base.
 */
#include "control/zip_extraction.h"

#include "platform/text_widening.h"
#include "songs/zip_archive.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Only the first two items of an archive are looked at.
constexpr int kItemsLookedAt = 2;

bool NameContains(std::u16string_view name, std::u16string_view extension)
{
    // Only ASCII letters are upper-cased; other characters stay as they are.
    std::u16string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char16_t c) { return c < 128 ? static_cast<char16_t>(std::toupper(c)) : c; });
    return upper.find(extension) != std::u16string::npos;
}

}  // namespace

ZipExtraction ExtractZipSong(const fs::path& archive, const std::string& password,
                             const fs::path& folder, const std::atomic<bool>& cancel)
{
    ZipExtraction result;
    // An empty password is passed as null.
    ZipHandle* zip = ZipOpen(archive, password.empty() ? nullptr : password.c_str());
    ZipItem item{};
    // Index -1 fills `item.index` with the item count; a null handle gives a count of 0.
    ZipGetItem(zip, -1, &item);
    result.count = zip ? item.index : 0;
    // An archive with items but no folder to extract into fails.
    result.failed = result.count >= 1 && folder.empty();
    if (result.count >= 1 && !result.failed) {
        // The archive sees the cancel flag, so an item can stop part way.
        zip->archive->SetCancel(&cancel);
        ZipSetBaseFolder(zip, folder);
        // An archive of 5 items handles only indexes 0 and 1.
        for (int index = 0; index < std::min(result.count, kItemsLookedAt); ++index) {
            item = ZipItem{};
            ZipGetItem(zip, index, &item);
            if (g_zipLastError == kZipOk)
                ZipExtractItem(zip, index, std::u16string_view(item.name));
            // An item that did not come out whole is never played.
            if (g_zipLastError != kZipOk || cancel) {
                result.failed = true;
                break;
            }
            // Folders are extracted but not recorded.
            if (item.attributes & kZipDirectory)
                continue;
            const std::u16string_view name(item.name);
            const fs::path written = folder / fs::path(Utf16ToUtf8(name));
            result.extracted.push_back(written);
            // A later item overrides an earlier one, so an MP3 at index 1 replaces a KAR at index
            // 0.
            if (NameContains(name, u".MP3")) {
                result.song = written;
                result.midi = false;
            } else if (NameContains(name, u".KAR")) {
                result.song = written;
                result.midi = true;
            }
        }
    }
    ZipClose(zip);
    // The cancel is checked after the archive is closed, so its files can be removed.
    if (cancel) {
        RemoveExtractedFiles(result.extracted, folder);
        result.extracted.clear();
        result.song.clear();
    }
    return result;
}

void RemoveExtractedFiles(const std::vector<fs::path>& files, const fs::path& base)
{
    std::error_code error;
    for (const fs::path& file : files) {
        // The error_code overload is used, so failures to remove are ignored instead of throwing.
        fs::remove(file, error);
        // Walks up the parents while they lie under `base`, and stops at the first folder that
        // cannot be removed, such as one that is not empty; an empty base removes no folders.
        for (fs::path folder = file.parent_path();
             !base.empty() && folder != base && folder.native().starts_with(base.native());
             folder = folder.parent_path()) {
            if (!fs::remove(folder, error))
                break;
        }
    }
}
