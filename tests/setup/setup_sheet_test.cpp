/*
 * Tests for the setup sheet as a whole: tab order and texts, pages opening on first show, and what
 * is written back on close. Pages read their controls back only once opened and only on OK. The
 * MIDI page instead stores its levels into the global MidiChannelLevels and the profile on any
 * close, even when the sheet is destroyed. The fixture restores MidiChannelLevels after each test
 * because these tests change it.
 */
#include "setup_sheet_fixture.h"

#include "setup/audio_setup_page.h"
#include "setup/display_setup.h"
#include "setup/midi_control_page.h"
#include "setup/midi_dvd_setup.h"
#include "setup/songs_location_page.h"

#include <QLabel>
#include <QSlider>
#include <QTest>

namespace {

TEST_F(SetupSheetTest, TabsReadTheirVietnameseTextsInPageOrder)
{
    const QStringList expected = {QStringLiteral("Hiển Thị"), QStringLiteral("Âm Thanh/Phim Ảnh"),
                                  QStringLiteral("Thư Mục Nhạc"), QStringLiteral("MIDI"),
                                  QStringLiteral("Cài Đặt MIDI DVD")};
    ASSERT_EQ(sheet_->tabs()->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sheet_->tabs()->tabText(i), expected[i]) << i;
    // Each k*Page constant must be the tab index of the matching page, since OpenPage and the
    // other tests pick pages by these constants.
    EXPECT_EQ(sheet_->tabs()->widget(CSetupSheet::kDisplayPage), &sheet_->displayPage());
    EXPECT_EQ(sheet_->tabs()->widget(CSetupSheet::kAudioPage), &sheet_->audioPage());
    EXPECT_EQ(sheet_->tabs()->widget(CSetupSheet::kSongsPage), &sheet_->songsPage());
    EXPECT_EQ(sheet_->tabs()->widget(CSetupSheet::kMidiPage), &sheet_->midiPage());
    EXPECT_EQ(sheet_->tabs()->widget(CSetupSheet::kMidiDvdPage), &sheet_->midiDvdPage());
    EXPECT_EQ(sheet_->windowTitle(), QStringLiteral("Cài \u00D0ặt"));
    // OK and Cancel only: the values take effect when the sheet is confirmed.
    EXPECT_EQ(sheet_->buttons()->buttons().size(), 2);
}

TEST_F(SetupSheetTest, APageOpensWhenItsTabIsFirstShown)
{
    EXPECT_FALSE(sheet_->displayPage().opened());
    // Showing the sheet opens only the page in front, the display page at index 0. The rest wait
    // until their tab becomes current.
    sheet_->show();
    EXPECT_TRUE(sheet_->displayPage().opened());
    EXPECT_FALSE(sheet_->audioPage().opened());
    EXPECT_FALSE(sheet_->midiPage().opened());
    sheet_->tabs()->setCurrentIndex(CSetupSheet::kMidiPage);
    EXPECT_TRUE(sheet_->midiPage().opened());
    EXPECT_FALSE(sheet_->songsPage().opened());
}

// Pages the user never opened keep what they were given, on OK too: nothing
// of theirs is read back, and the MIDI page stores no levels.
TEST_F(SetupSheetTest, UnopenedPagesWriteNothing)
{
    CAudioSetupPage& audio = sheet_->audioPage();
    audio.background = 2;
    audio.backgroundVideo = QStringLiteral("/video/nền.mpg");
    audio.keepAspect = 1;
    audio.audioChannel = 3;
    sheet_->songsPage().folders = {QStringLiteral("/"), QString(), QStringLiteral("/m")};
    sheet_->midiDvdPage().folder = QStringLiteral("/dvd");
    MidiChannelLevels[4] = 40;

    // Only the display page is opened, so the audio, songs, MIDI and DVD pages never read their
    // controls back.
    OpenPage(CSetupSheet::kDisplayPage);
    ClickOk();

    EXPECT_EQ(audio.background, 2);
    EXPECT_EQ(audio.backgroundVideo, QStringLiteral("/video/nền.mpg"));
    EXPECT_EQ(audio.keepAspect, 1);
    EXPECT_EQ(audio.audioChannel, 3);
    EXPECT_EQ(sheet_->songsPage().folders,
              (std::array<QString, 3>{QStringLiteral("/"), QString(), QStringLiteral("/m")}));
    EXPECT_EQ(sheet_->midiDvdPage().folder, QStringLiteral("/dvd"));
    EXPECT_EQ(MidiChannelLevels[4], 40);
    for (int channel = 1; channel <= 16; ++channel)
        EXPECT_FALSE(profile_.Contains("Setup", QStringLiteral("MidiChannel%1").arg(channel))) << channel;
}

// The MIDI page stores its levels when the sheet closes, cancelled or not.
class MidiPageCloses : public SetupSheetTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MidiPageCloses, StoresEveryLevel)
{
    // Channels 1 and 6, array slots 0 and 5, start at zero; all the others start at 100.
    MidiChannelLevels = {0, 100, 100, 100, 100, 0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
    OpenPage(CSetupSheet::kMidiPage);
    MidiControlPage& page = sheet_->midiPage();
    // Slider and label indices are channel numbers counted from 1. So slider(5) shows
    // MidiChannelLevels[4], and label(6) shows the zero in slot 5.
    EXPECT_EQ(page.slider(5)->value(), 100);
    EXPECT_EQ(page.label(6)->text(), QStringLiteral("0"));

    // Moving a slider updates its label at once, before the sheet closes.
    page.slider(5)->setValue(70);
    EXPECT_EQ(page.label(5)->text(), QStringLiteral("70"));
    // Up on a vertical slider raises the level, as the thumb goes up.
    QTest::keyClick(page.slider(1), Qt::Key_Up);
    EXPECT_EQ(page.label(1)->text(), QStringLiteral("1"));
    // Runs once with OK and once with Cancel; the expectations below are the same for both.
    Close(GetParam());

    EXPECT_EQ(MidiChannelLevels[4], 70);
    EXPECT_EQ(profile_.GetInt("Setup", "MidiChannel5", -1), 70);
    EXPECT_EQ(MidiChannelLevels[0], 1);
    EXPECT_EQ(profile_.GetInt("Setup", "MidiChannel1", -1), 1);
    // Channel 6 was never touched, yet its zero is written to the profile too.
    EXPECT_EQ(profile_.GetInt("Setup", "MidiChannel6", -1), 0);
    for (int channel = 1; channel <= 16; ++channel)
        EXPECT_TRUE(profile_.Contains("Setup", QStringLiteral("MidiChannel%1").arg(channel))) << channel;
}

INSTANTIATE_TEST_SUITE_P(OkAndCancel, MidiPageCloses, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ok" : "Cancel"; });

TEST_F(SetupSheetTest, ASheetDestroyedUnclosedStillStoresTheLevels)
{
    OpenPage(CSetupSheet::kMidiPage);
    sheet_->midiPage().slider(5)->setValue(70);
    // Destroying the sheet without pressing OK or Cancel must still write the levels.
    sheet_.reset();
    EXPECT_EQ(MidiChannelLevels[4], 70);
    EXPECT_EQ(profile_.GetInt("Setup", "MidiChannel5", -1), 70);
}

TEST_F(SetupSheetTest, MidiLevelsOutsideTheRangeAreStoredClamped)
{
    MidiChannelLevels[2] = 150;
    MidiChannelLevels[3] = -20;
    OpenPage(CSetupSheet::kMidiPage);
    ClickCancel();
    // 150 is stored as 100 and -20 as 0, both in the global array and in the profile, even on
    // Cancel.
    EXPECT_EQ(MidiChannelLevels[2], 100);
    EXPECT_EQ(MidiChannelLevels[3], 0);
    EXPECT_EQ(profile_.GetInt("Setup", "MidiChannel3", -1), 100);
    EXPECT_EQ(profile_.GetInt("Setup", "MidiChannel4", -1), 0);
}

}  // namespace
