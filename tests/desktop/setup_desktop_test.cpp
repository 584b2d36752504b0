/*
 * Drives the setup sheet on the live display. The fixture builds a CSetupSheet over a profile in a
 * temporary folder and presets its pages and the global MidiChannelLevels; its destructor puts the
 * levels back. Each test shows the sheet, acts through real clicks and keys, and reads the result
 * from screen grabs that are retaken until two in a row agree. The tests check that no text is cut
 * off on any page, that the lyric preview shows its colours and loses the shadow when it is
 * unticked, and that MIDI levels follow the sliders and are written to the profile on Cancel.
 */
#include "engines/midi_player.h"
#include "platform/colorref.h"
#include "platform/profile.h"
#include "setup/audio_setup_page.h"
#include "setup/display_setup.h"
#include "setup/lyric_preview.h"
#include "setup/midi_control_page.h"
#include "setup/midi_dvd_setup.h"
#include "setup/setup_sheet.h"
#include "setup/songs_location_page.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Shots go into a screenshots folder beside the test executable, created if it is missing.
QString ScreenshotPath(const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

// The texts on a page that would be cut off by their widget's size.
QStringList Clipped(const QWidget& page)
{
    QStringList clipped;
    const auto tooSmall = [&](const QWidget* widget, const QString& text, QSize needed) {
        // Only widgets visible relative to the page count, so children hidden on this page never
        // report as cut.
        if (widget->isVisibleTo(&page) && (needed.width() > widget->width() || needed.height() > widget->height()))
            clipped << QStringLiteral("%1 (%2x%3 in %4x%5)")
                           .arg(text)
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(widget->width())
                           .arg(widget->height());
    };
    for (const QLabel* label : page.findChildren<QLabel*>())
        tooSmall(label, label->text(), label->sizeHint());
    for (const QAbstractButton* button : page.findChildren<QAbstractButton*>())
        tooSmall(button, button->text(), button->sizeHint());
    for (const QGroupBox* group : page.findChildren<QGroupBox*>()) {
        const QSize title = group->fontMetrics().size(Qt::TextSingleLine, group->title());
        // A group box's title needs its text size plus 16 pixels of width.
        tooSmall(group, group->title(), QSize(title.width() + 16, title.height()));
    }
    for (const QComboBox* combo : page.findChildren<QComboBox*>()) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The edit field's rect is the part of the combo where the chosen text shows, narrower
        // than the combo itself because of the arrow.
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // Every choice shows whole when chosen; of the font list, long names
        // may be cut, but not the chosen one.
        const auto* display = qobject_cast<const CDisplaySetup*>(&page);
        const bool fontList = display != nullptr && combo == display->fontCombo();
        for (int i = 0; i < combo->count(); ++i) {
            if (fontList && i != combo->currentIndex())
                continue;
            const QSize text = combo->fontMetrics().size(Qt::TextSingleLine, combo->itemText(i));
            if (text.width() > field.width() || text.height() > field.height())
                clipped << QStringLiteral("%1 (%2 in %3)").arg(combo->itemText(i)).arg(text.width()).arg(field.width());
        }
    }
    return clipped;
}

// Pixels dark enough to be text, inside `rect`.
int DarkPixels(const QImage& image, const QRect& rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += qGray(image.pixel(x, y)) < 96;
    return count;
}

class SetupSheetDesktop : public ::testing::Test {
protected:
    // Members are built in declaration order: dir_ before profile_, which is named from
    // dir_.path(), and profile_ and dialogs_ before sheet_, which takes both.
    SetupSheetDesktop()
        : profile_(QString::fromStdString((dir_.path() / "Sonadri.ini").string())),
          sheet_(QStringLiteral("Cài \u00D0ặt"), nullptr, CSetupSheet::kDisplayPage, dialogs_, profile_)
    {
        CDisplaySetup& display = sheet_.displayPage();
        display.fontFace = QStringLiteral("DejaVu Sans");
        display.fontSize = 70;
        display.codePageIndex = 3;
        display.shadow = 1;
        display.scoring = 1;
        CAudioSetupPage& audio = sheet_.audioPage();
        audio.background = 2;
        audio.solidColor = 0x00A000;
        audio.backgroundVideo = QStringLiteral("/home/ca sĩ/Phim Nền/Hoàng Hôn Trên Biển.mpg");
        audio.audioChannel = 3;
        audio.audioTrack = 1;
        // The third folder is empty, and the songs page test expects only two rows listed.
        sheet_.songsPage().folders = {QStringLiteral("/home/ca sĩ/Nhạc Vàng"), QStringLiteral("/media/đĩa ngoài"),
                                      QString()};
        sheet_.midiDvdPage().folder = QStringLiteral("/media/MIDI DVD/Đĩa 1");
        // slider(n) shows MidiChannelLevels[n - 1], so channel 5 starts at 70, channel 1 at 0 and
        // channel 12 at 10.
        MidiChannelLevels = {0, 100, 90, 80, 70, 0, 60, 50, 40, 30, 20, 10, 100, 100, 100, 100};
    }
    ~SetupSheetDesktop() override { MidiChannelLevels = savedLevels_; }

    void ShowSheet()
    {
        sheet_.show();
        // A failed assertion in a helper returns only from the helper, and the test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet_));
    }

    // Clicks a tab as the user would.
    void ClickTab(int index)
    {
        QTabBar* bar = sheet_.tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(sheet_.tabs()->currentIndex(), index);
    }

    // What the screen shows of the sheet once `shown` holds for it and two
    // grabs in a row agree (delayed layouts and repaints have arrived).
    QImage OnScreen(const std::function<bool(const QImage&)>& shown = {})
    {
        QImage image;
        QImage previous;
        (void)QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                previous = image;
                image = sheet_.screen()->grabWindow(sheet_.winId()).toImage();
                return image == previous && (!shown || shown(image));
            },
            3000);
        return image;
    }

    // Pixels of a COLORREF colour inside the preview box, as on the screen.
    int InPreview(const QImage& image, std::uint32_t color)
    {
        // kLyricPreviewRect is in the display page's coordinates and is mapped into the sheet's
        // coordinates, which the grab of the sheet window uses.
        const QRect box(sheet_.displayPage().mapTo(&sheet_, kLyricPreviewRect.topLeft()), kLyricPreviewRect.size());
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                count += image.pixelColor(x, y) == ColorFromColorRef(color);
        return count;
    }

    TempDir dir_;
    Profile profile_;
    ScriptedDialogs dialogs_;
    std::array<int, 16> savedLevels_ = MidiChannelLevels;
    CSetupSheet sheet_;
};

TEST_F(SetupSheetDesktop, EveryPageShowsWholeTexts)
{
    ShowSheet();
    const QSize size = sheet_.size();
    const char* names[] = {"setup_display", "setup_audio_video", "setup_songs_locations", "setup_midi",
                           "setup_midi_dvd"};
    for (int index = 0; index < CSetupSheet::kPageCount; ++index) {
        ClickTab(index);
        QWidget* page = sheet_.tabs()->widget(index);
        const QImage image = OnScreen();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(ScreenshotPath(names[index])));
        EXPECT_EQ(Clipped(*page).join(QStringLiteral("; ")).toStdString(), "") << names[index];
        // The sheet's size must not change from page to page.
        EXPECT_EQ(sheet_.size(), size) << "the sheet was sized for every page";
        if (index == CSetupSheet::kSongsPage) {
            // The two folders are listed, one row each.
            const QListWidget* list = sheet_.songsPage().folderList();
            ASSERT_EQ(list->count(), 2);
            for (int row = 0; row < 2; ++row) {
                const QRect item = list->visualItemRect(list->item(row));
                EXPECT_GT(DarkPixels(image, QRect(list->viewport()->mapTo(&sheet_, item.topLeft()), item.size())), 20)
                    << row;
            }
        }
        // Each tab must be at least as wide as its label's text.
        EXPECT_GE(sheet_.tabs()->tabBar()->tabRect(index).width(),
                  sheet_.tabs()->tabBar()->fontMetrics().horizontalAdvance(sheet_.tabs()->tabText(index)));
    }
}

TEST_F(SetupSheetDesktop, ThePreviewShowsTheColoursAndUntickingShadowRedrawsIt)
{
    ShowSheet();
    CDisplaySetup& display = sheet_.displayPage();
    // The wait lasts until the duet colour appears, so the preview has painted before the other
    // colours are counted.
    QImage image = OnScreen([&](const QImage& shot) { return InPreview(shot, display.duetColor) > 0; });
    EXPECT_GT(InPreview(image, kLyricPreviewBackground), 0);
    EXPECT_GT(InPreview(image, display.maleColor), 0);
    EXPECT_GT(InPreview(image, display.femaleColor), 0);
    EXPECT_GT(InPreview(image, display.duetColor), 0);
    EXPECT_GT(InPreview(image, kLyricPreviewShadow), 0);

    QCheckBox* shadow = display.shadowCheck();
    // The click lands near the left end of the check box, at half its height.
    QTest::mouseClick(shadow, Qt::LeftButton, {}, QPoint(8, shadow->height() / 2));
    EXPECT_EQ(display.shadow, 0);
    // The wait lasts until the shadow colour has gone, so a late repaint cannot be mistaken for
    // failure.
    image = OnScreen([&](const QImage& shot) { return InPreview(shot, kLyricPreviewShadow) == 0; });
    EXPECT_EQ(InPreview(image, kLyricPreviewShadow), 0);
    EXPECT_GT(InPreview(image, display.maleColor), 0);
    image.save(ScreenshotPath("setup_display_without_shadow"));
}

TEST_F(SetupSheetDesktop, MidiLevelsFollowTheKeysAndAreStoredOnCancel)
{
    ShowSheet();
    ClickTab(CSetupSheet::kMidiPage);
    MidiControlPage& page = sheet_.midiPage();
    QSlider* fifth = page.slider(5);
    EXPECT_EQ(fifth->value(), 70);
    // The top end is the high end: a click above channel 1's thumb (at 0) raises its level.
    QSlider* first = page.slider(1);
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, 4));
    EXPECT_GT(page.label(1)->text().toInt(), 0);
    EXPECT_EQ(page.label(1)->text().toInt(), first->value());
    fifth->setFocus();
    // Up, Down, Down takes 70 to 71, then 70, then 69. The next Up brings it back to 70, so Up
    // raises the level as the top end does.
    QTest::keyClick(fifth, Qt::Key_Up);
    QTest::keyClick(fifth, Qt::Key_Down);
    QTest::keyClick(fifth, Qt::Key_Down);
    EXPECT_EQ(page.label(5)->text(), QStringLiteral("69"));
    QTest::keyClick(fifth, Qt::Key_Up);
    EXPECT_EQ(page.label(5)->text(), QStringLiteral("70"));
    OnScreen().save(ScreenshotPath("setup_midi_after_keys"));

    // Cancel still stores the levels: channel 5 keeps 70 in both the global array and the profile,
    // and channel 12 keeps its preset 10.
    QTest::mouseClick(sheet_.buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(MidiChannelLevels[4], 70);
    EXPECT_EQ(profile_.GetInt("Setup", "MidiChannel5", -1), 70);
    EXPECT_EQ(profile_.GetInt("Setup", "MidiChannel12", -1), 10);
}

}  // namespace
