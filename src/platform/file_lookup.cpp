/*
 * Finds files by name regardless of case, either as one entry of a folder or as a whole path. A
 * path is matched one component at a time, from its root or from the current folder. Exact names
 * are tried first, and other names are compared after UTF-16 case folding.
 */
#include "platform/file_lookup.h"

#include "platform/text_widening.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace fs = std::filesystem;

namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    // Identical bytes match without any conversion.
    if (a.size() == b.size() && a == b)
        return true;
    const std::u16string wideA = Utf8ToUtf16(a);
    const std::u16string wideB = Utf8ToUtf16(b);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t order = u_strCaseCompare(
        reinterpret_cast<const UChar*>(wideA.data()), static_cast<int32_t>(wideA.size()),
        reinterpret_cast<const UChar*>(wideB.data()), static_cast<int32_t>(wideB.size()),
        U_FOLD_CASE_DEFAULT, &status);
    // An ICU error counts as no match.
    return U_SUCCESS(status) && order == 0;
}

} // namespace

std::optional<fs::path> FindFileIgnoringCase(const fs::path& folder, std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    std::error_code error;
    const fs::path exact = folder / fs::path(std::string(name));
    if (fs::exists(exact, error))
        return exact;
    // A listing error ends the search with nothing. Entries come in the filesystem's order, so
    // which of several case variants wins is not fixed.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entryName = it->path().filename().string();
        if (SameNameIgnoringCase(entryName, name))
            return it->path();
    }
    return std::nullopt;
}

std::optional<fs::path> ResolvePathIgnoringCase(const fs::path& path)
{
    std::error_code error;
    if (path.empty())
        return std::nullopt;
    if (fs::exists(path, error))
        return path;
    // A relative path is resolved from ".", and each component is replaced by the entry actually
    // found.
    fs::path resolved = path.has_root_path() ? path.root_path() : fs::path(".");
    for (const fs::path& component : path.relative_path()) {
        const std::string name = component.string();
        if (name == "." || name == "..") {
            resolved /= component;
            continue;
        }
        const auto found = FindFileIgnoringCase(resolved, name);
        if (!found)
            return std::nullopt;
        resolved = *found;
    }
    // The leading "." is dropped again so that a relative path comes back relative: "songs/A.KAR"
    // found as "./Songs/a.kar" returns "Songs/a.kar".
    if (!path.has_root_path() && resolved.begin() != resolved.end() && *resolved.begin() == ".")
        resolved = resolved.lexically_relative(".");
    return resolved;
}
