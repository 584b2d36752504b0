// The setup sheet confirmed while a song plays: the new lyric colour and face
// show on the karaoke screen from the next song on, and are saved.

#include "play_songs.h"
#include "playing_program.h"

#include "app/frame_setup.h"
#include "control/song_path.h"
#include "setup/display_setup.h"
#include "setup/setup_sheet.h"
#include "support/media_test_support.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kGreenColorRef = 0x00FF00;  // COLORREF of RGB(0,255,0)

bool IsSungGreen(QRgb pixel)
{
    return qGreen(pixel) > 200 && qRed(pixel) < 80 && qBlue(pixel) < 80;
}

TEST(SetupAppliedSound, ANewLyricColourAndFaceShowFromTheNextSong)
{
    // Without a sound server the MIDI output can never appear, so the test is skipped instead of
    // failing.
    if (TestSink().empty())
        GTEST_SKIP() << "PULSE_SERVER is not set: no sound server to play into";
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    program.WriteSetting("CodePage", 17);
    ASSERT_TRUE(program.Start());
    // The .kar song is played through the MIDI player, so playback waits until one exists.
    ASSERT_TRUE(program.RunUntil([&] { return program.frame().players().midi != nullptr; }))
        << "no MIDI output";
    const fs::path song = program.songs() / "thu.kar";
    std::ofstream(song, std::ios::binary) << KarSong();

    program.frame().PlayFile(FromFsPath(song));
    // Both plays stop at the same point, 4250, so the two grabs show the same lyric line.
    ASSERT_TRUE(program.PlayTo(4250));
    const QImage before = program.GrabPicture("setup_before");
    EXPECT_GT(ExtentOf(before, IsSungBlue).count, 200);
    EXPECT_EQ(ExtentOf(before, IsSungGreen).count, 0);
    // The extent of the light pixels gives the width of the line in the old face, which is
    // compared with the new face at the end.
    const PixelExtent lineBefore = ExtentOf(before, IsLight);

    // The user opens the sheet, picks a green male colour and a serif face, and confirms.
    FrameSetup* setup = program.frame().setup();
    ASSERT_NE(setup, nullptr);
    // The queued colour answers the colour dialog that the male button opens.
    program.dialogs().colorAnswers.push_back(kGreenColorRef);
    // The runner stands in for the sheet's modal run. It returns Rejected when the serif face is
    // missing, so RunSetup fails and the assertion's message names the cause.
    setup->command().SetSheetRunner([](CSetupSheet& sheet) {
        sheet.show();
        CDisplaySetup& page = sheet.displayPage();
        page.maleButton()->click();
        const int serif = page.fontCombo()->findText("DejaVu Serif");
        if (serif < 0)
            return static_cast<int>(QDialog::Rejected);
        page.fontCombo()->setCurrentIndex(serif);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so
        // the signal is emitted by hand to make the page take the new face.
        emit page.fontCombo()->activated(serif);
        return static_cast<int>(QDialog::Accepted);
    });
    ASSERT_TRUE(setup->RunSetup(nullptr)) << "DejaVu Serif is not installed";

    const QSettings saved(program.settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(saved.value("Setup/LyricColorMale").toInt(), static_cast<int>(kGreenColorRef));
    EXPECT_EQ(saved.value("Setup/DefaultFontName").toString(), "DejaVu Serif");

    // The new colour and face take effect from the next song, so the same song is started again.
    program.frame().PlayFile(FromFsPath(song));
    ASSERT_TRUE(program.PlayTo(4250));
    const QImage after = program.GrabPicture("setup_after");
    EXPECT_GT(ExtentOf(after, IsSungGreen).count, 200) << "the sung part is not in the new colour";
    EXPECT_EQ(ExtentOf(after, IsSungBlue).count, 0);
    EXPECT_EQ(program.screen().LyricFont().family(), "DejaVu Serif");
    const PixelExtent lineAfter = ExtentOf(after, IsLight);
    EXPECT_NE(lineAfter.right - lineAfter.left, lineBefore.right - lineBefore.left)
        << "the line is drawn in the same face";
}

}  // namespace
