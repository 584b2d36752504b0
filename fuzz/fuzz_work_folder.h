#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A folder of this fuzzing run's own, made on first use and removed when the run ends.
inline const std::filesystem::path& FuzzWorkFolder()
{
    struct Holder {
        Holder()
        {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "sonadri-fuzz-XXXXXX").string();
            if (!mkdtemp(pattern.data()))
                std::abort();
            path = pattern;
        }
        ~Holder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Holder folder;
    return folder.path;
}
