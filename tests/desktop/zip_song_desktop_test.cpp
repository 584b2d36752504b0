// Zip songs as the singer meets them: a large song is taken out while the
// background video goes on moving, and a zip bomb (4 MB that inflates to
// 4 GiB) is refused at once with nothing written.

#include "playing_program.h"

#include "control/song_path.h"
#include "control/zip_songs.h"
#include "songs/zip_bomb.h"
#include "support/media_writer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// A background video whose ball moves in every frame.
bool WriteMovingBackground(const fs::path& path)
{
    return WriteMediaFile("matroskamux name=mux ! filesink name=out  "
                          "videotestsrc num-buffers=500 pattern=ball ! "
                          "video/x-raw,width=320,height=240,framerate=25/1 ! "
                          "x264enc speed-preset=ultrafast ! mux.",
                          path);
}

std::uint64_t BytesBelow(const fs::path& folder)
{
    std::uint64_t bytes = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            bytes += entry.file_size(error);
    return bytes;
}

TEST(ZipSongDesktop, ALargeSongComesOutWhileTheVideoMovesAndABombIsRefused)
{
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    const fs::path home = program.songs().parent_path();
    ASSERT_TRUE(WriteMovingBackground(home / "program" / "video.mpg"));
    ASSERT_TRUE(program.Start());
    const fs::path temporary = home / "temp";
    QImage last = program.GrabPicture("zip_background");
    ASSERT_TRUE(program.RunUntil([&] { return program.GrabPicture("zip_background") != last; }));

    // 448 MiB of song from a 460 KB archive: it takes a while to come out.
    const fs::path large = program.songs() / "large.zip";
    std::ofstream(large, std::ios::binary) << ZipBomb("large.mp3", 448 * kMiB);
    QElapsedTimer clock;
    clock.start();
    program.frame().PlayFile(FromFsPath(large));
    const qint64 returnedMs = clock.elapsed();
    const fs::path song = temporary / "large.mp3";
    int frames = 0;
    int moved = 0;
    last = program.GrabPicture("zip_while_extracting");
    std::error_code error;
    while (!fs::exists(song, error) && clock.elapsed() < 30000) {
        program.RunUntil([] { return false; }, std::chrono::milliseconds(120));
        const QImage now = program.GrabPicture("zip_while_extracting");
        ++frames;
        moved += now != last;
        last = now;
    }
    const qint64 extractedMs = clock.elapsed();
    ASSERT_TRUE(fs::exists(song, error));
    EXPECT_EQ(fs::file_size(song, error), 448 * kMiB);
    std::printf("large zip song: PlayFile returned in %lld ms, taken out in %lld ms, "
                "the video moved in %d of %d looks\n",
                static_cast<long long>(returnedMs), static_cast<long long>(extractedMs), moved, frames);
    EXPECT_LT(returnedMs, 1000);
    EXPECT_GE(frames, 2);
    EXPECT_EQ(moved, frames);

    // The bomb: refused before a byte of it is written, the video going on.
    const fs::path bomb = program.songs() / "bomb.zip";
    std::ofstream(bomb, std::ios::binary) << ZipBomb("bomb.mp3", 4096 * kMiB);
    const std::uint64_t before = BytesBelow(temporary);
    clock.restart();
    program.frame().PlayFile(FromFsPath(bomb));
    ASSERT_TRUE(program.RunUntil([&] {
        return program.screen().StatusText() == QString::fromUtf16(kStatusZipNotExtracted);
    }));
    const qint64 refusedMs = clock.elapsed();
    const std::uint64_t written = BytesBelow(temporary);
    std::printf("zip bomb of %llu bytes (4 GiB inflated): refused in %lld ms, %llu bytes in the "
                "private folder (%llu before it)\n",
                static_cast<unsigned long long>(fs::file_size(bomb)),
                static_cast<long long>(refusedMs), static_cast<unsigned long long>(written),
                static_cast<unsigned long long>(before));
    // The large song it replaced is gone too; the bomb left nothing.
    EXPECT_EQ(written, 0u);
    last = program.GrabPicture("zip_bomb_refused");
    EXPECT_TRUE(program.RunUntil([&] { return program.GrabPicture("zip_bomb_moving") != last; }));
    // The status line says why, over the moving video.
    program.RunUntil([] { return false; }, std::chrono::milliseconds(300));
    const QImage shown = program.GrabPicture("zip_bomb_refused");
    EXPECT_GT(ExtentOf(shown.copy(0, 0, shown.width(), 60), [](QRgb pixel) {
                  return qGreen(pixel) > 150 && qRed(pixel) < 120;
              }).count, 100);
}

}  // namespace
