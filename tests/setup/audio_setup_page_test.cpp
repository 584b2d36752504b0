/*
 * Tests for the audio setup page, run through the shared setup-sheet fixture. Each test sets the
 * page's public members, opens the page and checks that the controls mirror those members. It then
 * works the controls with clicks and key presses and checks which members change at once and which
 * change only after OK. Dialog answers come from the fixture's dialogs_ queues in the order they
 * were pushed, and a click made while the queue is empty acts as a cancel. The background choice
 * and the colour swatch are tested together, because only the solid-colour background shows the
 * swatch.
 */
#include "setup_sheet_fixture.h"

#include "setup/audio_setup_page.h"
#include "setup/my_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Collects a combo's item texts in index order, so a whole list can be compared in one
// expectation; an empty combo gives an empty list.
QStringList Entries(const QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

class AudioPageTest : public SetupSheetTest {
protected:
    CAudioSetupPage& page() { return sheet_->audioPage(); }
    // Uses isHidden rather than isVisible, because isHidden reports the page's own show/hide
    // choice even when the sheet window is not on screen.
    bool SwatchShown() { return !page().swatch()->isHidden(); }
};

TEST_F(AudioPageTest, ShowsItsEntriesAndCaptions)
{
    OpenPage(CSetupSheet::kAudioPage);
    // The background indices used below follow this order: 0 is Video, 1 is Camera and 2 is Solid
    // Color.
    EXPECT_EQ(Entries(page().backgroundCombo()), (QStringList{"Video", "Camera", "Solid Color"}));
    EXPECT_EQ(Entries(page().channelCombo()), (QStringList{"Both", "Left", "Right", "Reverse Stereo"}));
    EXPECT_EQ(Entries(page().trackCombo()), (QStringList{"Karaoke", QStringLiteral("Nhạc")}));

    EXPECT_EQ(page().findChild<QGroupBox*>()->title(), QStringLiteral("Nền"));
    QStringList labels;
    for (const QLabel* label : page().findChildren<QLabel*>())
        labels << label->text();
    EXPECT_THAT(labels, ::testing::UnorderedElementsAre(QStringLiteral("Phim"),
                                                        QStringLiteral("Kênh Âm Thanh Mặc Định"),
                                                        QStringLiteral("Tuyến Âm Thanh Mặc Định")));
    EXPECT_EQ(page().originalVideoCheck()->text(), QStringLiteral("Dùng Phim Gốc"));
    EXPECT_EQ(page().keepAspectCheck()->text(), QStringLiteral("Giữ-Hệ Số Co Giãn"));
    EXPECT_EQ(page().fullScreenCheck()->text(), QStringLiteral("Toàn Màn Hình"));
    EXPECT_EQ(page().mp3gCheck()->text(), QStringLiteral("Dùng Video (MP3+G)"));
    EXPECT_EQ(page().browseButton()->text(), QStringLiteral("Chọn..."));
}

TEST_F(AudioPageTest, ControlsShowTheMembersAndOkReadsThemBack)
{
    // Members are set before OpenPage so that the test checks how opening copies them into the
    // controls.
    page().background = 1;
    page().backgroundVideo = QStringLiteral("/phim/nền.mpg");
    page().keepAspect = 1;
    page().useOriginalVideo = 0;
    page().fullScreen = 1;
    page().useVideoMP3G = 0;
    page().audioChannel = 3;
    page().audioTrack = 1;
    OpenPage(CSetupSheet::kAudioPage);
    EXPECT_EQ(page().backgroundCombo()->currentIndex(), 1);
    EXPECT_EQ(page().videoEdit()->text(), QStringLiteral("/phim/nền.mpg"));
    EXPECT_TRUE(page().keepAspectCheck()->isChecked());
    EXPECT_FALSE(page().originalVideoCheck()->isChecked());
    EXPECT_TRUE(page().fullScreenCheck()->isChecked());
    EXPECT_FALSE(page().mp3gCheck()->isChecked());
    EXPECT_EQ(page().channelCombo()->currentIndex(), 3);
    EXPECT_EQ(page().trackCombo()->currentIndex(), 1);

    page().keepAspectCheck()->click();
    page().originalVideoCheck()->click();
    page().fullScreenCheck()->click();
    page().mp3gCheck()->click();
    page().channelCombo()->setCurrentIndex(1);
    // Key_Up moves the track combo from index 1 to index 0, and audioTrack must follow before OK
    // is pressed.
    QTest::keyClick(page().trackCombo(), Qt::Key_Up);  // the track follows at once
    EXPECT_EQ(page().audioTrack, 0);
    // keepAspect still holds its old value after the click, which shows that check boxes are read
    // back only on OK.
    EXPECT_EQ(page().keepAspect, 1);  // the rest on OK
    ClickOk();
    EXPECT_EQ(page().keepAspect, 0);
    EXPECT_EQ(page().useOriginalVideo, 1);
    EXPECT_EQ(page().fullScreen, 0);
    EXPECT_EQ(page().useVideoMP3G, 1);
    EXPECT_EQ(page().audioChannel, 1);
    // background is unchanged because the background combo was never touched.
    EXPECT_EQ(page().background, 1);
}

struct SwatchCase {
    int background;
    bool shown;
};

// Gives each parameterised case a readable label in test output instead of raw bytes.
void PrintTo(const SwatchCase& c, std::ostream* out) { *out << "background " << c.background; }

class SwatchShownFor : public AudioPageTest, public ::testing::WithParamInterface<SwatchCase> {};

// The swatch stands for the solid colour: only "Solid Color" shows it.
TEST_P(SwatchShownFor, TheBackgroundTheSheetOpensWith)
{
    page().background = GetParam().background;
    page().solidColor = 0x00FF00;
    OpenPage(CSetupSheet::kAudioPage);
    EXPECT_EQ(SwatchShown(), GetParam().shown);
    // The swatch carries the colour even when it is hidden, so switching to Solid Color later
    // shows the stored value.
    EXPECT_EQ(page().swatch()->color(), 0x00FF00u);
}

// Exactly one of the three backgrounds, index 2 (Solid Color), expects the swatch.
INSTANTIATE_TEST_SUITE_P(Backgrounds, SwatchShownFor,
                         ::testing::Values(SwatchCase{0, false}, SwatchCase{1, false}, SwatchCase{2, true}));

TEST_F(AudioPageTest, ChoosingABackgroundShowsOrHidesTheSwatch)
{
    page().background = 0;
    OpenPage(CSetupSheet::kAudioPage);
    QComboBox* combo = page().backgroundCombo();
    // Each Down key moves one entry and fires the change at once, so the swatch's visibility is
    // checked after every step; Home jumps back to the first entry.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Camera"));
    EXPECT_FALSE(SwatchShown());
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Solid Color"));
    EXPECT_TRUE(SwatchShown());
    QTest::keyClick(combo, Qt::Key_Home);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Video"));
    EXPECT_FALSE(SwatchShown());
}

TEST_F(AudioPageTest, TheSwatchPicksTheSolidColour)
{
    page().background = 2;
    page().solidColor = 0xFF0000;
    OpenPage(CSetupSheet::kAudioPage);
    // No colour answer is queued, so the dialog returns a cancel and both the member and the
    // swatch keep 0xFF0000.
    page().swatch()->click();  // cancelled
    EXPECT_EQ(page().solidColor, 0xFF0000u);
    EXPECT_EQ(page().swatch()->color(), 0xFF0000u);

    dialogs_.colorAnswers.push_back(0x123456u);
    page().swatch()->click();
    EXPECT_EQ(page().solidColor, 0x123456u);
    EXPECT_EQ(page().swatch()->color(), 0x123456u);
    // The swatch is filled with the colour.
    const QImage face = page().swatch()->grab().toImage();
    // The colour values are stored with red in the low byte, so 0x123456 paints red 0x56, green
    // 0x34 and blue 0x12; the centre pixel avoids the button's border.
    EXPECT_EQ(face.pixelColor(face.width() / 2, face.height() / 2), QColor(0x56, 0x34, 0x12));
}

TEST_F(AudioPageTest, BrowseAsksForAVideoAndTakesAnExistingFile)
{
    const std::filesystem::path video = dir_.Write("nền.vob", "video");
    page().backgroundVideo = QStringLiteral("/old.mpg");
    OpenPage(CSetupSheet::kAudioPage);

    // The first answer names a file that was never written, so the page must refuse it and keep
    // the old path.
    dialogs_.openAnswers.push_back({QString::fromStdString((dir_.path() / "missing.vob").string())});
    page().browseButton()->click();
    EXPECT_EQ(page().videoEdit()->text(), QStringLiteral("/old.mpg"));
    page().browseButton()->click();  // cancelled
    EXPECT_EQ(page().videoEdit()->text(), QStringLiteral("/old.mpg"));
    dialogs_.openAnswers.push_back({QString::fromStdString(video.string())});
    page().browseButton()->click();
    EXPECT_EQ(page().videoEdit()->text(), QString::fromStdString(video.string()));

    const auto opens = dialogs_.Of(ScriptedDialogs::Call::kOpen);
    // Three dialog calls are expected: the missing file, the cancel and the real file, which shows
    // that a cancelled dialog is still recorded.
    ASSERT_EQ(opens.size(), 3u);
    const Dialogs::FileRequest& request = opens[0].request;
    EXPECT_EQ(request.title, QStringLiteral("Chọn Video Nền"));
    EXPECT_EQ(request.filters,
              (QStringList{QStringLiteral("Video Nền (*.mpg *.vob *.wmv *.avi *.mkv *.flv *.mp4)"),
                           "DVD video (*.vob)", "MPEG Files (*.mpg)", "AVI Files (*.avi)", "All Files (*)"}));
    EXPECT_EQ(request.selectedFilter, 0);
    EXPECT_TRUE(request.initialName.isEmpty());
    // Only one file may be picked, and the first filter, the combined video filter, is
    // preselected.
    EXPECT_FALSE(opens[0].multiple);

    ClickOk();
    EXPECT_EQ(page().backgroundVideo, QString::fromStdString(video.string()));
}

}  // namespace
