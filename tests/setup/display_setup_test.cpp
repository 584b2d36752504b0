/*
 * Tests for the display setup page, run through the shared setup-sheet fixture. They check the
 * page's captions and code-page choices, how the members load into the controls and are read back
 * on OK, how font faces are chosen and kept, and how the three singer colour buttons behave. The
 * lyric preview is checked by grabbing the painted page and counting pixels of a given colour
 * inside kLyricPreviewRect, so a colour or shadow change must reach the painted preview, not only
 * the members.
 */
#include "setup_sheet_fixture.h"

#include "platform/colorref.h"
#include "setup/display_setup.h"
#include "setup/font_faces.h"
#include "setup/lyric_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace {

class DisplayPageTest : public SetupSheetTest {
protected:
    CDisplaySetup& page() { return sheet_->displayPage(); }

    // The page as it is painted, preview included.
    QImage Painted() { return page().grab().toImage(); }

    // Counts the pixels in the preview rectangle that exactly match a colour stored with red in
    // the low byte, converted through ColorFromColorRef. The loops use <= because QRect's right()
    // and bottom() are the last pixels inside the rectangle.
    static int CountInPreview(const QImage& image, std::uint32_t color)
    {
        int count = 0;
        for (int y = kLyricPreviewRect.top(); y <= kLyricPreviewRect.bottom(); ++y)
            for (int x = kLyricPreviewRect.left(); x <= kLyricPreviewRect.right(); ++x)
                count += image.pixelColor(x, y) == ColorFromColorRef(color);
        return count;
    }
};

TEST_F(DisplayPageTest, CaptionsAndChoicesWhenOpened)
{
    OpenPage(CSetupSheet::kDisplayPage);
    QStringList texts;
    for (const QLabel* label : page().findChildren<QLabel*>())
        texts << label->text();
    for (const QGroupBox* group : page().findChildren<QGroupBox*>())
        texts << group->title();
    for (const QCheckBox* check : page().findChildren<QCheckBox*>())
        texts << check->text();
    EXPECT_THAT(texts, ::testing::UnorderedElementsAre(
                           QStringLiteral("Hiển Thị"), QStringLiteral("Mã Ngôn Ngữ:"),
                           QStringLiteral("Lời Bài Hát"), QStringLiteral("Kiểu Chữ"), QStringLiteral("Cỡ Chữ"),
                           QStringLiteral("(30-90)"), QStringLiteral("Giọng Nam:"), QStringLiteral("Giọng Nữ:"),
                           QStringLiteral("Song Ca:"), QStringLiteral("Cho Phép Bóng Đổ"),
                           QStringLiteral("Chấm Điểm"), QStringLiteral("Cho Phép Chấm Điểm")));

    QComboBox* codePages = page().codePageCombo();
    // Eighteen entries, indices 0 through 17, with Autodetect first and UTF-8 last.
    ASSERT_EQ(codePages->count(), 18);
    EXPECT_EQ(codePages->itemText(0), QStringLiteral("Autodetect"));
    EXPECT_EQ(codePages->itemText(4), QStringLiteral("Vietnamese (TCVN)"));
    EXPECT_EQ(codePages->itemText(17), QStringLiteral("UTF-8"));
    EXPECT_EQ(page().sizeSpin()->minimum(), 25);
    EXPECT_EQ(page().sizeSpin()->maximum(), 90);
}

TEST_F(DisplayPageTest, ControlsShowTheMembersAndOkReadsThemBack)
{
    page().codePageIndex = 5;
    page().fontSize = 40;
    page().shadow = 0;
    page().scoring = 1;
    OpenPage(CSetupSheet::kDisplayPage);
    EXPECT_EQ(page().codePageCombo()->currentIndex(), 5);
    EXPECT_EQ(page().sizeSpin()->value(), 40);
    EXPECT_FALSE(page().shadowCheck()->isChecked());
    EXPECT_TRUE(page().scoringCheck()->isChecked());

    page().codePageCombo()->setCurrentIndex(17);
    // PageDown steps ten single steps, so 40 becomes 30; five Down keys then reach the minimum of
    // 25, and the spin box clamps any further step there.
    QTest::keyClick(page().sizeSpin(), Qt::Key_PageDown);
    EXPECT_EQ(page().sizeSpin()->value(), 30);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(page().sizeSpin(), Qt::Key_Down);
    EXPECT_EQ(page().sizeSpin()->value(), 25);  // the spin stops at 25
    page().scoringCheck()->click();
    // Scoring follows its check box at once, while the code page and the size below change only on
    // OK.
    EXPECT_EQ(page().scoring, 0);
    EXPECT_EQ(page().codePageIndex, 5);  // read back on OK
    ClickOk();
    EXPECT_EQ(page().codePageIndex, 17);
    EXPECT_EQ(page().fontSize, 25);
}

TEST_F(DisplayPageTest, AFaceThatIsNotInstalledIsKept)
{
    page().fontFace = QStringLiteral("Không Có Phông Này");
    OpenPage(CSetupSheet::kDisplayPage);
    // An unknown face selects nothing in the combo, yet the preview font and the member keep the
    // name, so OK does not lose it.
    EXPECT_EQ(page().fontCombo()->currentIndex(), -1);
    ASSERT_TRUE(page().previewFont());
    EXPECT_EQ(page().previewFont()->family(), QStringLiteral("Không Có Phông Này"));
    // The preview still draws, in the font the system puts in its place.
    EXPECT_GT(CountInPreview(Painted(), page().maleColor), 0);
    ClickOk();
    EXPECT_EQ(page().fontFace, QStringLiteral("Không Có Phông Này"));
}

TEST_F(DisplayPageTest, TheFirstFaceBeginningWithTheNameIsSelectedAndPickingOneChangesThePreview)
{
    // The name is lower-case, so the match must ignore case to select "DejaVu Sans".
    page().fontFace = QStringLiteral("dejavu sans");
    OpenPage(CSetupSheet::kDisplayPage);
    QComboBox* fonts = page().fontCombo();
    EXPECT_EQ(fonts->currentText(), QStringLiteral("DejaVu Sans"));

    const int serif = fonts->findText(QStringLiteral("DejaVu Serif"));
    ASSERT_GE(serif, 0);
    fonts->setCurrentIndex(serif);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to imitate a
    // user's pick.
    emit fonts->activated(serif);
    EXPECT_EQ(page().fontFace, QStringLiteral("DejaVu Serif"));
    ASSERT_TRUE(page().previewFont());
    // QFontInfo reports the face that was actually resolved, which shows the preview really uses
    // the picked face and not only its name.
    EXPECT_EQ(QFontInfo(*page().previewFont()).family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(page().previewFont()->bold());
}

TEST_F(DisplayPageTest, TheFontListHoldsEachInstalledScalableFaceOnceSorted)
{
    OpenPage(CSetupSheet::kDisplayPage);
    QStringList faces;
    for (int i = 0; i < page().fontCombo()->count(); ++i)
        faces << page().fontCombo()->itemText(i);
    EXPECT_EQ(faces, InstalledLyricFontFaces());
    EXPECT_TRUE(faces.contains(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(faces.contains(QStringLiteral("Liberation Serif")));
    // A strictly increasing case-insensitive order proves both the sorting and that no face
    // appears twice.
    for (int i = 1; i < faces.size(); ++i)
        EXPECT_LT(faces[i - 1].compare(faces[i], Qt::CaseInsensitive), 0) << faces[i].toStdString();
}

// A pointer to the button getter and a pointer to the colour member let one test drive each of the
// three singer buttons.
struct ColourCase {
    const char* name;
    QPushButton* (CDisplaySetup::*button)() const;
    std::uint32_t CDisplaySetup::*color;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class ColourButton : public DisplayPageTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourButton, TakesTheChosenColourAndIgnoresACancel)
{
    const ColourCase& c = GetParam();
    OpenPage(CSetupSheet::kDisplayPage);
    QPushButton* button = (page().*c.button)();

    button->click();  // cancelled
    // After a cancel all three colours still hold the values the page opened with, so a cancel on
    // one button changes none of them.
    EXPECT_EQ(page().maleColor, 0xEE0000u);
    EXPECT_EQ(page().femaleColor, 0x1E1EFFu);
    EXPECT_EQ(page().duetColor, 0xFF32FFu);

    dialogs_.colorAnswers.push_back(0x00A000u);
    button->click();
    EXPECT_EQ(page().*c.color, 0x00A000u);
    EXPECT_GT(CountInPreview(Painted(), 0x00A000u), 0);
    // Two colour dialogs were opened, the cancelled one included.
    EXPECT_EQ(dialogs_.Of(ScriptedDialogs::Call::kColor).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Singers, ColourButton,
                         ::testing::Values(ColourCase{"Male", &CDisplaySetup::maleButton, &CDisplaySetup::maleColor},
                                           ColourCase{"Female", &CDisplaySetup::femaleButton,
                                                      &CDisplaySetup::femaleColor},
                                           ColourCase{"Duet", &CDisplaySetup::duetButton,
                                                      &CDisplaySetup::duetColor}),
                         [](const auto& info) { return info.param.name; });

TEST_F(DisplayPageTest, ThePreviewShowsTheThreeColoursAndTheShadowFollowsTheBox)
{
    page().shadow = 1;
    OpenPage(CSetupSheet::kDisplayPage);
    QImage image = Painted();
    EXPECT_GT(CountInPreview(image, kLyricPreviewBackground), 0);
    EXPECT_GT(CountInPreview(image, kLyricPreviewOutline), 0);
    EXPECT_GT(CountInPreview(image, page().maleColor), 0);
    EXPECT_GT(CountInPreview(image, page().femaleColor), 0);
    EXPECT_GT(CountInPreview(image, page().duetColor), 0);
    EXPECT_GT(CountInPreview(image, kLyricPreviewShadow), 0);

    page().shadowCheck()->click();
    EXPECT_EQ(page().shadow, 0);
    image = Painted();
    // Clearing the shadow must remove every shadow pixel from the preview while the lyric colours
    // still draw.
    EXPECT_EQ(CountInPreview(image, kLyricPreviewShadow), 0);
    EXPECT_GT(CountInPreview(image, page().maleColor), 0);
}

}  // namespace
