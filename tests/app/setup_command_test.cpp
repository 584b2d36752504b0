/*
 * Tests SetupCommand, which runs the setup sheet over AppSettings, writes the results to a Profile
 * ini file and applies them through a SetupTarget. The fixture replaces the sheet's run with a
 * runner that shows the sheet, performs a test's actions on its pages and clicks OK or Cancel.
 * RecordingTarget logs each target call so their order can be checked, and State gathers every
 * value that may change, for before-and-after comparison. Other tests cover the key order of
 * SetupProfileValues, the background restart decision, font size clamping and the MIDI DVD index
 * lookup after OK.
 */
#include "app/setup_command.h"

#include "engines/midi_player.h"
#include "platform/profile.h"
#include "setup/audio_setup_page.h"
#include "setup/display_setup.h"
#include "setup/midi_control_page.h"
#include "setup/midi_dvd_setup.h"
#include "setup/setup_sheet.h"
#include "setup/songs_location_page.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <fstream>

namespace {

// decodeName turns the native path bytes into a QString, so non-ASCII folder names compare equal
// to QStrings built from the same paths.
QString PathText(const std::filesystem::path& path)
{
    return QFile::decodeName(path.c_str());
}

// Records what the command applies, in order.
class RecordingTarget : public SetupTarget {
public:
    // None of the setters change style, so after OK the style still holds its starting shadow of
    // 1, as one test checks.
    ScreenLyricStyle style{QStringLiteral("DejaVu Sans"), 0xEE0000, 0x1E1EFF, 0xFF32FF, 1};
    QStringList calls;

    ScreenLyricStyle ScreenStyle() const override { return style; }
    void SetScreenFontName(const QString& face) override { calls << "SetScreenFontName " + face; }
    void SetScreenColors(std::uint32_t male, std::uint32_t female, std::uint32_t duet) override
    {
        // The colours print in hex without padding, so 0x00AA00 appears as "aa00".
        calls << QStringLiteral("SetScreenColors %1 %2 %3").arg(male, 0, 16).arg(female, 0, 16).arg(duet, 0, 16);
    }
    void SetUseVideoMP3G(bool on) override { calls << QStringLiteral("SetUseVideoMP3G %1").arg(on); }
    void DetectMidiDvdLayout(const std::filesystem::path& dataFile) override
    {
        calls << "DetectMidiDvdLayout " + PathText(dataFile.filename());
    }
    void ApplyAudioTrack() override { calls << "ApplyAudioTrack"; }
    void ApplyAudioChannel() override { calls << "ApplyAudioChannel"; }
    void ApplyCodePage(int choice) override { calls << QStringLiteral("ApplyCodePage %1").arg(choice); }
    void RestartBackground() override { calls << "RestartBackground"; }
};

class SetupCommandTest : public ::testing::Test {
protected:
    // SongsLocation has an empty middle slot; after OK the test that adds a folder expects "/"
    // moved up and the new folder third.
    SetupCommandTest()
    {
        settings_.BackgroundVideo = QStringLiteral("/phim/nền.mpg");
        settings_.Background = 0;
        settings_.Aspect = 0;
        settings_.CodePage = 3;
        settings_.DefaultFontSizeValue = 70;
        settings_.HasScore = 1;
        settings_.SongsLocation = {QStringLiteral("/nhạc/một"), QString(), QStringLiteral("/")};
    }
    // MidiChannelLevels is shared by all tests and the MIDI page changes it even on Cancel, so the
    // copy taken when the fixture was built is put back.
    ~SetupCommandTest() override { MidiChannelLevels = savedLevels_; }

    // Runs the command; the user does `act` on the shown sheet, then OK or Cancel.
    bool Run(const std::function<void(CSetupSheet&)>& act, bool ok = true)
    {
        // The runner is called from inside OnSetup, so the captured act and ok are still alive
        // when it runs; OK makes Run return true and Cancel false.
        command_.SetSheetRunner([&](CSetupSheet& sheet) {
            sheet.show();
            act(sheet);
            sheet.buttons()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            return sheet.result();
        });
        return command_.OnSetup(nullptr);
    }

    // Everything the command may change in the settings and the screen.
    std::vector<SetupProfileValue> State() const
    {
        // SetupProfileValues has no BackgroundVideo or midiDvdIndexPath key, so both are added
        // here.
        std::vector<SetupProfileValue> state = SetupProfileValues(settings_, target_.style);
        state.push_back({QStringLiteral("BackgroundVideo"), settings_.BackgroundVideo});
        state.push_back({QStringLiteral("midiDvdIndexPath"), settings_.midiDvdIndexPath});
        return state;
    }

    // Switching tabs matters: a test expects no MidiChannel keys written when the MIDI page was
    // never opened.
    static void Open(CSetupSheet& sheet, int page) { sheet.tabs()->setCurrentIndex(page); }

    TempDir dir_;
    // dir_ comes before profile_, so the ini path lies in a folder that exists, and command_ comes
    // after every object it takes.
    Profile profile_{QString::fromStdString((dir_.path() / "Sonadri.ini").string())};
    ScriptedDialogs dialogs_;
    AppSettings settings_;
    RecordingTarget target_;
    SetupCommand command_{settings_, profile_, dialogs_, target_};
    std::array<int, 16> savedLevels_ = MidiChannelLevels;
};

TEST_F(SetupCommandTest, FillsThePagesFromTheSettingsAndTheScreen)
{
    settings_.Background = 2;
    settings_.BackGroundVideoColor = 0x00FF00;
    settings_.AudioTrack = 1;
    settings_.Custom1DVDLocation = QStringLiteral("/dvd");
    Run([&](CSetupSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Cài \u00D0ặt"));
        const CDisplaySetup& display = sheet.displayPage();
        EXPECT_EQ(display.codePageIndex, 3);
        EXPECT_EQ(display.fontSize, 70);
        EXPECT_EQ(display.fontFace, QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(display.maleColor, 0xEE0000u);
        EXPECT_EQ(display.shadow, 1);
        EXPECT_EQ(display.scoring, 1);
        EXPECT_EQ(sheet.audioPage().background, 2);
        EXPECT_EQ(sheet.audioPage().solidColor, 0x00FF00u);
        EXPECT_EQ(sheet.audioPage().backgroundVideo, QStringLiteral("/phim/nền.mpg"));
        EXPECT_EQ(sheet.audioPage().audioTrack, 1);
        EXPECT_EQ(sheet.songsPage().folders, settings_.SongsLocation);
        EXPECT_EQ(sheet.midiDvdPage().folder, QStringLiteral("/dvd"));
    });
}

// Colours and shadow come from the style, not the settings: index 8 is the face, 13 the video
// colour, 16 the duet colour 3, 17 the shadow 0 and 19 the font size 44.
TEST(SetupProfileValues, TheSettingsInTheOrderTheyAreWritten)
{
    AppSettings settings;
    settings.Background = 2;
    settings.BackGroundVideoColor = 0x123456;
    settings.SongsLocation = {QStringLiteral("/a"), QStringLiteral("/b"), QString()};
    settings.DefaultFontSizeValue = 44;
    const ScreenLyricStyle style{QStringLiteral("Liberation Sans"), 1, 2, 3, 0};
    const std::vector<SetupProfileValue> values = SetupProfileValues(settings, style);
    QStringList keys;
    for (const SetupProfileValue& value : values)
        keys << value.key;
    EXPECT_EQ(keys, (QStringList{"Background", "Aspect", "FullScreen", "CodePage", "AudioChannel", "AudioTrack",
                                 "UseVideoMP3G", "UseOriginalVideo", "DefaultFontName", "SongsLocation1",
                                 "SongsLocation2", "SongsLocation3", "Custom1DVDLocation", "BackGroundVideoColor",
                                 "LyricColorMale", "LyricColorFemale", "LyricColorDuet", "HasShadow", "HasScore",
                                 "DefaultFontSizeValue"}));
    EXPECT_EQ(values[0].value, (std::variant<int, QString>(2)));
    EXPECT_EQ(values[8].value, (std::variant<int, QString>(QStringLiteral("Liberation Sans"))));
    EXPECT_EQ(values[10].value, (std::variant<int, QString>(QStringLiteral("/b"))));
    EXPECT_EQ(values[13].value, (std::variant<int, QString>(0x123456)));
    EXPECT_EQ(values[16].value, (std::variant<int, QString>(3)));
    EXPECT_EQ(values[17].value, (std::variant<int, QString>(0)));
    EXPECT_EQ(values[19].value, (std::variant<int, QString>(44)));
}

// OK saves every value, hands the screen its face and colours and applies the
// audio track, channel and code page; the shadow waits for the next start.
TEST_F(SetupCommandTest, OkSavesAndAppliesTheValues)
{
    // The female colour comes from the queued colour answer and the new folder from the queued
    // folder answer; the full-screen click turns it from on to 0.
    ASSERT_TRUE(Run([&](CSetupSheet& sheet) {
        CDisplaySetup& display = sheet.displayPage();
        display.codePageCombo()->setCurrentIndex(5);
        display.shadowCheck()->click();
        dialogs_.colorAnswers.push_back(0x00AA00u);
        display.femaleButton()->click();
        Open(sheet, CSetupSheet::kAudioPage);
        sheet.audioPage().channelCombo()->setCurrentIndex(2);
        sheet.audioPage().fullScreenCheck()->click();
        Open(sheet, CSetupSheet::kSongsPage);
        dialogs_.folderAnswers.push_back(QStringLiteral("/nhạc/hai"));
        sheet.songsPage().addButton()->click();
    }));

    // The style is applied first, then the audio and code page; no RestartBackground appears
    // because the background is unchanged.
    EXPECT_EQ(target_.calls,
              (QStringList{"SetScreenFontName DejaVu Sans", "SetScreenColors ee0000 aa00 ff32ff", "SetUseVideoMP3G 1",
                           "ApplyAudioTrack", "ApplyAudioChannel", "ApplyCodePage 5"}));
    EXPECT_EQ(settings_.CodePage, 5);
    EXPECT_EQ(settings_.AudioChannel, 2);
    EXPECT_EQ(settings_.FullScreen, 0);
    EXPECT_EQ(settings_.SongsLocation,
              (std::array<QString, 3>{QStringLiteral("/nhạc/một"), QStringLiteral("/"), QStringLiteral("/nhạc/hai")}));
    // Each value is compared by its variant type, and the fallbacks -12345 and "unset" make a
    // missing key fail; the style given has shadow 0, as saved.
    for (const SetupProfileValue& setting : SetupProfileValues(settings_, {QStringLiteral("DejaVu Sans"), 0xEE0000,
                                                                            0x00AA00, 0xFF32FF, 0})) {
        if (const int* number = std::get_if<int>(&setting.value))
            EXPECT_EQ(profile_.GetInt("Setup", setting.key, -12345), *number) << setting.key.toStdString();
        else
            EXPECT_EQ(profile_.GetString("Setup", setting.key, "unset"), std::get<QString>(setting.value))
                << setting.key.toStdString();
    }
    EXPECT_EQ(profile_.GetInt("Setup", "HasShadow", -1), 0);
    EXPECT_FALSE(profile_.Contains("Setup", "BackgroundVideo"));
    EXPECT_FALSE(profile_.Contains("Setup", "MidiChannel1"));  // the MIDI page was not opened
}

// The screen's shadow changes at the next start only; until then the sheet
// shows the saved choice, so a second OK keeps it.
TEST_F(SetupCommandTest, AChangedShadowSurvivesASecondOk)
{
    // OK writes HasShadow 0 while the screen keeps 1, and the second sheet shows the saved value
    // rather than the screen's.
    ASSERT_TRUE(Run([](CSetupSheet& sheet) { sheet.displayPage().shadowCheck()->click(); }));
    EXPECT_EQ(profile_.GetInt("Setup", "HasShadow", -1), 0);
    EXPECT_EQ(target_.style.shadow, 1);
    ASSERT_TRUE(Run([](CSetupSheet& sheet) { EXPECT_FALSE(sheet.displayPage().shadowCheck()->isChecked()); }));
    EXPECT_EQ(profile_.GetInt("Setup", "HasShadow", -1), 0);
}

TEST_F(SetupCommandTest, CancelChangesNothingButTheMidiLevels)
{
    const auto before = State();
    ASSERT_FALSE(Run(
        [&](CSetupSheet& sheet) {
            sheet.displayPage().scoringCheck()->click();
            sheet.displayPage().shadowCheck()->click();
            sheet.displayPage().sizeSpin()->setValue(50);
            dialogs_.colorAnswers.push_back(0x00AA00u);
            sheet.displayPage().maleButton()->click();
            Open(sheet, CSetupSheet::kAudioPage);
            // Down on the combo box picks another track.
            QTest::keyClick(sheet.audioPage().trackCombo(), Qt::Key_Down);
            sheet.audioPage().videoEdit()->setText(QStringLiteral("/other.mpg"));
            Open(sheet, CSetupSheet::kSongsPage);
            sheet.songsPage().folderList()->setCurrentRow(0);
            sheet.songsPage().removeButton()->click();
            Open(sheet, CSetupSheet::kMidiPage);
            sheet.midiPage().slider(5)->setValue(70);
            Open(sheet, CSetupSheet::kMidiDvdPage);
            sheet.midiDvdPage().folderEdit()->setText(QStringLiteral("/dvd"));
        },
        false));

    // Everything else is unchanged and no target call is made, but the ini file holds exactly the
    // sixteen MidiChannel keys, with channel 5 (index 4) at 70.
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(target_.calls.isEmpty());
    QSettings written(profile_.path(), QSettings::IniFormat);
    QStringList expected;
    for (int channel = 1; channel <= 16; ++channel)
        expected << QStringLiteral("Setup/MidiChannel%1").arg(channel);
    EXPECT_THAT(written.allKeys(), ::testing::UnorderedElementsAreArray(expected));
    EXPECT_EQ(MidiChannelLevels[4], 70);
    EXPECT_EQ(profile_.GetInt("Setup", "MidiChannel5", -1), 70);
}

struct RestartCase {
    const char* name;
    QString video;        // the file chosen on the page
    bool toggleAspect;
    int background;       // the background chosen on the page
    bool restarts;
    bool writesVideo;
};

// gtest prints the parameter through this, so a failure shows the row's name.
void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class BackgroundRestartAfterOk : public SetupCommandTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(BackgroundRestartAfterOk, FollowsWhatChanged)
{
    const RestartCase& c = GetParam();
    ASSERT_TRUE(Run([&](CSetupSheet& sheet) {
        Open(sheet, CSetupSheet::kAudioPage);
        CAudioSetupPage& page = sheet.audioPage();
        page.videoEdit()->setText(c.video);
        if (c.toggleAspect)
            page.keepAspectCheck()->click();
        page.backgroundCombo()->setCurrentIndex(c.background);
    }));
    // RestartBackground is called once at most, and BackgroundVideo is written only when the file
    // itself changed.
    EXPECT_EQ(target_.calls.count("RestartBackground"), c.restarts ? 1 : 0);
    if (c.restarts) {
        EXPECT_EQ(target_.calls.back(), "RestartBackground");  // after the audio and code page
    }
    EXPECT_EQ(profile_.Contains("Setup", "BackgroundVideo"), c.writesVideo);
    if (c.writesVideo) {
        EXPECT_EQ(profile_.GetString("Setup", "BackgroundVideo", ""), c.video);
    }
    EXPECT_EQ(settings_.BackgroundVideo, c.writesVideo ? c.video : QStringLiteral("/phim/nền.mpg"));
}

// FileCaseOnly shows the file comparison keeps case: NỀN against nền restarts and writes the file,
// while Aspect and Background restart without writing it.
INSTANTIATE_TEST_SUITE_P(
    Changes, BackgroundRestartAfterOk,
    ::testing::Values(RestartCase{"Nothing", QStringLiteral("/phim/nền.mpg"), false, 0, false, false},
                      RestartCase{"File", QStringLiteral("/phim/khác.mpg"), false, 0, true, true},
                      RestartCase{"FileCaseOnly", QStringLiteral("/phim/NỀN.mpg"), false, 0, true, true},
                      RestartCase{"Aspect", QStringLiteral("/phim/nền.mpg"), true, 0, true, false},
                      RestartCase{"Background", QStringLiteral("/phim/nền.mpg"), false, 1, true, false},
                      RestartCase{"FileAndAspect", QStringLiteral("/phim/khác.mpg"), true, 2, true, true}),
    [](const auto& info) { return info.param.name; });

// A different file in the first two arguments gives kNewFile even with the flag set, which differs
// only in case counts; the same file gives kSettingChanged with the flag set and kNone without.
TEST(DecideBackgroundRestart, AnotherFileComesFirst)
{
    EXPECT_EQ(DecideBackgroundRestart("/a.mpg", "/a.mpg", false), BackgroundRestart::kNone);
    EXPECT_EQ(DecideBackgroundRestart("/a.mpg", "/A.mpg", false), BackgroundRestart::kNewFile);
    EXPECT_EQ(DecideBackgroundRestart("/a.mpg", "/b.mpg", true), BackgroundRestart::kNewFile);
    EXPECT_EQ(DecideBackgroundRestart("/a.mpg", "/a.mpg", true), BackgroundRestart::kSettingChanged);
}

struct ClampCase {
    int size;
    int stored;
};

void PrintTo(const ClampCase& c, std::ostream* out) { *out << c.size << " to " << c.stored; }

class FontSizeClamp : public ::testing::TestWithParam<ClampCase> {};

// Sizes are clamped to 30..90: 29 becomes 30 and 91 becomes 90, while the bounds themselves are
// kept.
TEST_P(FontSizeClamp, KeepsTheSizeWithin30To90)
{
    EXPECT_EQ(ClampSetupFontSize(GetParam().size), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FontSizeClamp,
                         ::testing::Values(ClampCase{25, 30}, ClampCase{29, 30}, ClampCase{30, 30},
                                           ClampCase{64, 64}, ClampCase{90, 90}, ClampCase{91, 90},
                                           ClampCase{400, 90}));

TEST_F(SetupCommandTest, ASizeOf25OnThePageIsSavedAs30)
{
    // The page accepts 25, and OK stores it as 30 in both the settings and the profile.
    ASSERT_TRUE(Run([&](CSetupSheet& sheet) { sheet.displayPage().sizeSpin()->setValue(25); }));
    EXPECT_EQ(settings_.DefaultFontSizeValue, 30);
    EXPECT_EQ(profile_.GetInt("Setup", "DefaultFontSizeValue", -1), 30);
}

TEST_F(SetupCommandTest, ASizeAbove90IsSavedAs90)
{
    // The stored 120 is never edited on the page, yet OK still saves 90.
    settings_.DefaultFontSizeValue = 120;
    ASSERT_TRUE(Run([](CSetupSheet&) {}));
    EXPECT_EQ(settings_.DefaultFontSizeValue, 90);
    EXPECT_EQ(profile_.GetInt("Setup", "DefaultFontSizeValue", -1), 90);
}

// The face is passed on and saved unchanged, as the first target call.
TEST_F(SetupCommandTest, AFaceThatIsNotInstalledIsKeptAndSaved)
{
    target_.style.fontFace = QStringLiteral("Không Có Phông Này");
    ASSERT_TRUE(Run([](CSetupSheet&) {}));
    EXPECT_EQ(target_.calls.front(), QStringLiteral("SetScreenFontName Không Có Phông Này"));
    EXPECT_EQ(profile_.GetString("Setup", "DefaultFontName", ""), QStringLiteral("Không Có Phông Này"));
}

struct IndexCase {
    const char* name;
    std::vector<const char*> files;  // in the MIDI DVD folder
    const char* found;               // the data file handed to the reader, "" for none
};

void PrintTo(const IndexCase& c, std::ostream* out) { *out << c.name; }

class MidiDvdIndexAfterOk : public SetupCommandTest, public ::testing::WithParamInterface<IndexCase> {};

// The folder name is non-ASCII. On OK, the path of the file found becomes midiDvdIndexPath and its
// file name is handed once to DetectMidiDvdLayout; with none found the path is empty and no call
// is made.
TEST_P(MidiDvdIndexAfterOk, PrefersHotdog)
{
    const IndexCase& c = GetParam();
    const std::filesystem::path folder = dir_.path() / "đĩa";
    std::filesystem::create_directory(folder);
    for (const char* name : c.files)
        std::ofstream(folder / name) << "data";
    settings_.Custom1DVDLocation = PathText(folder);
    ASSERT_TRUE(Run([](CSetupSheet&) {}));

    const QString found = QString::fromUtf8(c.found);
    EXPECT_EQ(settings_.midiDvdIndexPath, found.isEmpty() ? QString() : PathText(folder / c.found));
    EXPECT_EQ(target_.calls.filter("DetectMidiDvdLayout"),
              found.isEmpty() ? QStringList() : QStringList{"DetectMidiDvdLayout " + found});
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MidiDvdIndexAfterOk,
    ::testing::Values(IndexCase{"Both", {"NEWTON00.DAT", "HOTDOG00.DAT"}, "HOTDOG00.DAT"},
                      IndexCase{"NewtonOnly", {"NEWTON00.DAT"}, "NEWTON00.DAT"},
                      IndexCase{"LowerCase", {"hotdog00.dat"}, "hotdog00.dat"},
                      IndexCase{"None", {"other.dat"}, ""}),
    [](const auto& info) { return info.param.name; });

// An empty folder names no folder: the working folder is not searched.
TEST_F(SetupCommandTest, AnEmptyMidiDvdFolderProbesNothing)
{
    // An old index path and a HOTDOG00.DAT in the working folder would both show up if an empty
    // folder were searched; OK must clear the path and detect nothing.
    std::ofstream(dir_.path() / "HOTDOG00.DAT") << "data";
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    settings_.midiDvdIndexPath = QStringLiteral("/old/HOTDOG00.DAT");
    const bool ok = Run([](CSetupSheet&) {});
    // The working folder is restored before the ASSERT, so a failure does not leave the process in
    // the temporary folder.
    std::filesystem::current_path(before);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(settings_.midiDvdIndexPath.isEmpty());
    EXPECT_TRUE(target_.calls.filter("DetectMidiDvdLayout").isEmpty());
}

}  // namespace
