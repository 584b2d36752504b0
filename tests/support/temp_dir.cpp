/*
 * Makes a uniquely named folder under the system temporary directory when constructed, writes
 * named files into it on request, and removes it with everything inside when destroyed.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sonadri-test-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so it needs a writable buffer. Throwing on
    // failure means no TempDir exists without a folder.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(std::string_view name, std::string_view bytes) const
{
    const std::filesystem::path file = path_ / std::string(name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One check after the write catches both a failed open and a failed write; trunc replaces any
    // file of the same name.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}
