// The player window of the real main frame while a song plays, on the test
// X server and the test sound server: its title scrolls, it shows the
// controls of the song's kind, and the volume thumb dragged with the real
// pointer is heard at the sink.

#include "playing_program.h"
#include "pointer_and_screen.h"

#include "control/song_path.h"
#include "screen/player_window_dlg.h"
#include "screen/skin_primitives.h"
#include "support/media_test_support.h"
#include "support/midi_song_fixtures.h"


#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr QPoint kPlayerAt(720, 40);
const QRect kTitleBand(14, 56, 386, 30);
const QString kLongTitle =
    QStringLiteral("Người Ấy Đã Ra Đi Mãi Mãi Không Bao Giờ Trở Lại Nữa - Một Bài Hát Rất Dài");

QImage TitleBand()
{
    return GrabScreen(kTitleBand.translated(kPlayerAt));
}

// How many text pixels of `after` are not where those of `before` lie
// `shift` pixels further right, over the middle of the band.
int Mismatches(const QImage& before, const QImage& after, int shift)
{
    int mismatches = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 40; x < before.width() - 40; ++x)
            if (IsLight(after.pixel(x, y)) != IsLight(before.pixel(x + shift, y)))
                ++mismatches;
    return mismatches;
}

TEST(PlayerWindowSound, APlayingMidiSongScrollsItsTitleAndTheDraggedVolumeIsHeard)
{
    REQUIRE_TEST_SINK();
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    program.WriteSetting("Player_Left", kPlayerAt.x());
    program.WriteSetting("Player_Top", kPlayerAt.y());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.RunUntil([&] { return program.frame().players().midi != nullptr; })) << "no MIDI output";
    auto* player = dynamic_cast<CPlayerDlg*>(program.frame().playerWindow());
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->pos(), kPlayerAt);

    const fs::path song = program.songs() / (kLongTitle.toStdString() + ".kar");
    std::ofstream(song, std::ios::binary) << HeldNoteSong(69, 960 * 30);
    MonitorRecorder recorder(sink + ".monitor");
    ASSERT_TRUE(recorder.Start());
    program.frame().PlayFile(FromFsPath(song));
    // Its file is read on a worker; it plays once read and started.
    ASSERT_TRUE(program.RunUntil([&] { return program.frame().play().playing == 1; }));
    ASSERT_EQ(program.frame().play().mediaKind, kMediaMidi);

    // Playing: the pause face, the MIDI key buttons, the song's title.
    EXPECT_EQ(player->playState(), kPlayPlaying);
    EXPECT_TRUE(player->midiControlsShown());
    EXPECT_TRUE(player->button(kButtonKeyUp)->isVisible());
    EXPECT_EQ(player->title(), kLongTitle);
    ASSERT_GT(player->titleWidth(), 420);

    // The title moves one pixel a tick.
    ASSERT_TRUE(program.PlayTo(1200));
    const QImage first = TitleBand();
    ASSERT_TRUE(program.RunUntil([&] { return TitleBand() != first; }));
    const QImage second = TitleBand();
    EXPECT_LT(Mismatches(first, second, 1), Mismatches(first, second, 0) / 4)
        << "the title did not move left by one pixel";
    ASSERT_TRUE(program.RunUntil([&] { return !player->display().timeText.isEmpty(); }));
    GrabScreen(QRect(kPlayerAt, QSize(416, 181)), QStringLiteral("player_playing_long_title"));
    EXPECT_TRUE(player->display().timeText.endsWith(QStringLiteral(" / 00:30")))
        << player->display().timeText.toStdString();

    // The volume thumb, held at 100 % and dragged off the slider's left end.
    ASSERT_TRUE(program.PlayTo(3000));
    const QPoint thumb = kPlayerAt + QPoint(312, 150);
    ASSERT_TRUE(Xdotool(At(thumb) << QStringLiteral("mousedown") << QStringLiteral("1")
                                  << At(thumb - QPoint(30, 0)) << At(thumb - QPoint(70, 0))));
    const bool quiet = program.RunUntil([&] { return program.frame().play().volume == 0; });
    const bool statusShown = program.RunUntil([&] {
        return player->display().bandIsStatus && player->display().bandText == QStringLiteral("Volume: 0%");
    });
    GrabScreen(QRect(kPlayerAt, QSize(416, 181)), QStringLiteral("player_playing_volume_0"));
    ASSERT_TRUE(Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(quiet) << "the volume never reached the program";
    EXPECT_TRUE(statusShown);
    EXPECT_EQ(player->volumeThumb(), 0);
    ASSERT_TRUE(program.PlayTo(9000));

    // Heard: the note at first, then silence for the rest of the song.
    const std::vector<std::int16_t> heard = recorder.Stop();
    const std::size_t firstLoud = FirstLoudFrame(heard, 0.02);
    const std::size_t lastLoud = LastLoudFrame(heard, 0.002);
    ASSERT_NE(firstLoud, SIZE_MAX) << "nothing was heard";
    EXPECT_GT(lastLoud - firstLoud, std::size_t{MonitorRecorder::kRate}) << "the song was cut short";
    EXPECT_LT(lastLoud + 3 * MonitorRecorder::kRate, heard.size() / 2) << "still heard after the volume went to 0";
}

}  // namespace
