/*
 * Tests for the songs-folder page and the MIDI DVD page of the setup sheet, run through
 * SetupSheetTest. Each test seeds a page's public fields, opens its tab and works the widgets. It
 * then presses OK or Cancel and checks the list or edit contents and the fields afterwards. Folder
 * dialogs are answered from dialogs_.folderAnswers in order. A click with no answer queued acts as
 * a cancelled dialog.
 */
#include "setup_sheet_fixture.h"

#include "setup/midi_dvd_setup.h"
#include "setup/songs_location_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

using Folders = std::array<QString, 3>;

// Reads the list rows top to bottom into plain strings, so they can be compared with an expected
// QStringList.
QStringList Listed(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// One row of the listing table: the three stored folders, the rows the page should show, and the
// three fields expected after Cancel.
struct ListingCase {
    const char* name;
    Folders folders;
    QStringList listed;
    Folders afterClose;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.name; }

class SongsFoldersListed : public SetupSheetTest, public ::testing::WithParamInterface<ListingCase> {};

// Only empty folders are left out: on Linux "/" and "/m" are real folders.
TEST_P(SongsFoldersListed, WhenThePageOpensAndCloseCompacted)
{
    const ListingCase& c = GetParam();
    sheet_->songsPage().folders = c.folders;
    OpenPage(CSetupSheet::kSongsPage);
    EXPECT_EQ(Listed(sheet_->songsPage().folderList()), c.listed);
    // Cancel still leaves the fields compacted. In FullPathAndEmpty the empty middle slot moves to
    // the end, giving {"/home/ca sĩ/Nhạc", "/m", ""}, and in Root "/" moves to the front.
    ClickCancel();
    EXPECT_EQ(sheet_->songsPage().folders, c.afterClose);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SongsFoldersListed,
    ::testing::Values(
        ListingCase{"FullPathAndEmpty", {"/home/ca sĩ/Nhạc", "", "/m"}, {"/home/ca sĩ/Nhạc", "/m"},
                    {"/home/ca sĩ/Nhạc", "/m", ""}},
        ListingCase{"Root", {"", "", "/"}, {"/"}, {"/", "", ""}},
        ListingCase{"None", {"", "", ""}, {}, {"", "", ""}},
        ListingCase{"All", {"/a", "/b", "/c"}, {"/a", "/b", "/c"}, {"/a", "/b", "/c"}}),
    [](const auto& info) { return info.param.name; });

struct AddCase {
    const char* name;
    Folders folders;
    QString chosen;  // empty: the folder dialog is cancelled
    QStringList listed;
};

void PrintTo(const AddCase& c, std::ostream* out) { *out << c.name; }

class SongsFolderAdded : public SetupSheetTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(SongsFolderAdded, ThroughTheFolderDialog)
{
    const AddCase& c = GetParam();
    sheet_->songsPage().folders = c.folders;
    OpenPage(CSetupSheet::kSongsPage);
    // The answer is queued before the click because the page asks for a folder during the click;
    // an empty answer stands for cancelling.
    dialogs_.folderAnswers.push_back(c.chosen);
    sheet_->songsPage().addButton()->click();

    // Exactly one folder dialog is expected in every case, including FourthRefused, where all
    // three slots are already full and the chosen folder is then not added.
    ASSERT_EQ(dialogs_.Of(ScriptedDialogs::Call::kFolder).size(), 1u);
    EXPECT_EQ(dialogs_.calls.back().text, QStringLiteral("Chọn thư mục nhạc"));
    EXPECT_EQ(Listed(sheet_->songsPage().folderList()), c.listed);
    ClickOk();
    // After OK the three fields are filled from the list in order, and any slot past the listed
    // rows is empty.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sheet_->songsPage().folders[i], i < c.listed.size() ? c.listed[i] : QString()) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SongsFolderAdded,
    ::testing::Values(AddCase{"Second", {"/a", "", ""}, "/b", {"/a", "/b"}},
                      AddCase{"FourthRefused", {"/a", "/b", "/c"}, "/d", {"/a", "/b", "/c"}},
                      AddCase{"Cancelled", {"/a", "", ""}, "", {"/a"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SetupSheetTest, MinusRemovesOnlyTheSelectedFolder)
{
    sheet_->songsPage().folders = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    OpenPage(CSetupSheet::kSongsPage);
    QListWidget* list = sheet_->songsPage().folderList();
    // With nothing selected, minus is expected to leave all three folders in place.
    list->clearSelection();
    sheet_->songsPage().removeButton()->click();
    EXPECT_EQ(Listed(list), (QStringList{"/a", "/b", "/c"}));

    list->setCurrentRow(1);
    sheet_->songsPage().removeButton()->click();
    EXPECT_EQ(Listed(list), (QStringList{"/a", "/c"}));
    ClickOk();
    // OK stores the two remaining folders packed at the front and clears the third slot.
    EXPECT_EQ(sheet_->songsPage().folders, (Folders{"/a", "/c", ""}));
}

TEST_F(SetupSheetTest, MidiDvdPageShowsItsTypeAndCaptionsAndBrowses)
{
    CMidiDVDSetup& page = sheet_->midiDvdPage();
    page.folder = QStringLiteral("/dvd/cũ");
    OpenPage(CSetupSheet::kMidiDvdPage);
    // The type combo holds a single entry, and that entry is the selected one.
    ASSERT_EQ(page.typeCombo()->count(), 1);
    EXPECT_EQ(page.typeCombo()->itemText(0), QStringLiteral("Tùy Chỉnh 1 (Nhập 6 Số)"));
    EXPECT_EQ(page.typeCombo()->currentIndex(), 0);
    EXPECT_EQ(page.findChild<QGroupBox*>()->title(), QStringLiteral("Hổ Trợ Cho MIDI DVD"));
    EXPECT_EQ(page.findChild<QLabel*>()->text(), QStringLiteral("Vị Trí"));
    EXPECT_EQ(page.browseButton()->text(), QStringLiteral("Duyệt..."));
    EXPECT_EQ(page.folderEdit()->text(), QStringLiteral("/dvd/cũ"));

    // No answer is queued yet, so this browse acts as cancelled and the edit keeps its text.
    page.browseButton()->click();  // cancelled
    EXPECT_EQ(page.folderEdit()->text(), QStringLiteral("/dvd/cũ"));
    dialogs_.folderAnswers.push_back(QStringLiteral("/dvd/mới"));
    page.browseButton()->click();
    EXPECT_EQ(dialogs_.calls.back().text, QStringLiteral("Xin Chọn Thu Mục DVD"));
    EXPECT_EQ(page.folder, QStringLiteral("/dvd/cũ"));  // read back on OK only
    ClickOk();
    EXPECT_EQ(page.folder, QStringLiteral("/dvd/mới"));
}

TEST_F(SetupSheetTest, CancelReadsNoControlsBack)
{
    CMidiDVDSetup& page = sheet_->midiDvdPage();
    page.folder = QStringLiteral("/dvd");
    OpenPage(CSetupSheet::kMidiDvdPage);
    // Only the edit changes here; Cancel must not copy its text into page.folder.
    page.folderEdit()->setText(QStringLiteral("/other"));
    ClickCancel();
    EXPECT_EQ(page.folder, QStringLiteral("/dvd"));
}

}  // namespace
