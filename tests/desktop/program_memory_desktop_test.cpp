// What the program holds at rest: a song that is no Flash movie never needs
// the web runtime, so the idle program maps none of it.
#include "program_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The files process `pid` maps whose path holds `part`.
std::string MappedFilesWith(qint64 pid, const std::string& part)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string found;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(part, slash) != std::string::npos &&
            found.find(line.substr(slash)) == std::string::npos)
            found += line.substr(slash) + "\n";
    }
    return found;
}

bool RenderNodePresent()
{
    std::error_code error;
    for (fs::directory_iterator it("/dev/dri", error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().starts_with("renderD"))
            return true;
    return false;
}

TEST(ProgramMemoryDesktop, AtRestNoWebRuntimeIsMapped)
{
    Program program;
    ASSERT_TRUE(program.StartAndWaitForCreation()) << program.errors().toStdString();
    const qint64 pid = program.pid();
    EXPECT_EQ(MappedFilesWith(pid, "WebEngine"), "");
    EXPECT_EQ(MappedFilesWith(pid, "sonadri_flash"), "");
    // Without a GPU no OpenGL is made before a Flash song: no rasteriser.
    if (!RenderNodePresent()) {
        EXPECT_EQ(MappedFilesWith(pid, "/dri/"), "");
    }
    EXPECT_TRUE(program.EndsCleanlyAfter(SIGTERM)) << program.errors().toStdString();
}

}  // namespace
