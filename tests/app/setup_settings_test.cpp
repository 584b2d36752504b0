/*
 * ReadSettings and its helpers turn section "Setup" of an ini file into SetupValues, and these
 * tests check that. A test writes keys, or nothing, through one Profile on a fresh temporary ini
 * file, then reads through a second Profile on the same path, so every value passes through the
 * file. Two static tables pair each key with an accessor into SetupValues, and number keys also
 * carry the value expected when the key is absent. The tests loop over these tables, so a key
 * added to the reader needs only one new row here.
 */
#include "app/setup_settings.h"
#include "platform/profile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test makes its own TempDir, so this path starts with no file; the filesystem path goes
// through std::string to become the QString that Profile takes.
QString IniIn(const TempDir& dir)
{
    return QString::fromStdString((dir.path() / "Sonadri.ini").string());
}

// Every number of section "Setup": its key, what it reads as when absent, and
// where the reader puts it.
struct NumberSetting {
    const char* key;
    // Expected both when the key is missing and when its text is not a number, as
    // TextWhereANumberBelongsReadsTheDefault checks.
    long long absent;
    // Returns long long so that signed positions and colour fields can be compared against one
    // type.
    std::function<long long(const SetupValues&)> read;
};

// Built once on first use and shared by every test; row order matters to
// EveryNumberSurvivesARoundTrip, which hands out values by position.
const std::vector<NumberSetting>& NumberTable()
{
    // Most rows read the positions or settings part of SetupValues; the three lyric colours and
    // HasShadow read its screen part.
    static const std::vector<NumberSetting> table = {
        {"PlayList_Show", 5, [](const SetupValues& v) { return v.positions.playListShow; }},
        {"PlayList_Left", 417, [](const SetupValues& v) { return v.positions.playListLeft; }},
        {"PlayList_Top", 0, [](const SetupValues& v) { return v.positions.playListTop; }},
        {"Player_Left", 0, [](const SetupValues& v) { return v.positions.playerLeft; }},
        {"Player_Top", 0, [](const SetupValues& v) { return v.positions.playerTop; }},
        {"Video_Left", 834, [](const SetupValues& v) { return v.positions.videoLeft; }},
        {"Video_Top", 0, [](const SetupValues& v) { return v.positions.videoTop; }},
        {"Video_Width", 408, [](const SetupValues& v) { return v.positions.videoWidth; }},
        {"Video_Height", 346, [](const SetupValues& v) { return v.positions.videoHeight; }},
        {"ReservedListEnable", 1, [](const SetupValues& v) { return v.settings.ReservedListEnable; }},
        {"Background", 0, [](const SetupValues& v) { return v.settings.Background; }},
        {"Aspect", 0, [](const SetupValues& v) { return v.settings.Aspect; }},
        {"CodePage", 0, [](const SetupValues& v) { return v.settings.CodePage; }},
        {"AudioChannel", 0, [](const SetupValues& v) { return v.settings.AudioChannel; }},
        {"AudioTrack", 0, [](const SetupValues& v) { return v.settings.AudioTrack; }},
        {"UseOriginalVideo", 1, [](const SetupValues& v) { return v.settings.UseOriginalVideo; }},
        {"FullScreen", 0, [](const SetupValues& v) { return v.settings.FullScreen; }},
        {"UseVideoMP3G", 1, [](const SetupValues& v) { return v.settings.UseVideoMP3G; }},
        {"BackGroundVideoColor", 0xFF0000,
         [](const SetupValues& v) { return v.settings.BackGroundVideoColor; }},
        {"LyricColorMale", 0xEE0000, [](const SetupValues& v) { return v.screen.LyricColorMale; }},
        {"LyricColorFemale", 0x1E1EFF,
         [](const SetupValues& v) { return v.screen.LyricColorFemale; }},
        {"LyricColorDuet", 0xFF32FF, [](const SetupValues& v) { return v.screen.LyricColorDuet; }},
        {"HasShadow", 1, [](const SetupValues& v) { return v.screen.HasShadow; }},
        {"DefaultFontSizeValue", 70,
         [](const SetupValues& v) { return v.settings.DefaultFontSizeValue; }},
        {"HasScore", 1, [](const SetupValues& v) { return v.settings.HasScore; }},
    };
    return table;
}

// Has no absent value, because every text key is expected to read as an empty QString when
// missing.
struct TextSetting {
    const char* key;
    std::function<QString(const SetupValues&)> read;
};

const std::vector<TextSetting>& TextTable()
{
    static const std::vector<TextSetting> table = {
        {"BackgroundVideo", [](const SetupValues& v) { return v.settings.BackgroundVideo; }},
        {"Custom1DVDLocation", [](const SetupValues& v) { return v.settings.Custom1DVDLocation; }},
        {"SongsLocation1", [](const SetupValues& v) { return v.settings.SongsLocation[0]; }},
        {"SongsLocation2", [](const SetupValues& v) { return v.settings.SongsLocation[1]; }},
        {"SongsLocation3", [](const SetupValues& v) { return v.settings.SongsLocation[2]; }},
        {"DefaultFontName", [](const SetupValues& v) { return v.screen.DefaultFontName; }},
    };
    return table;
}

// The TempDir holds no ini file, so every key takes the reader's missing-key path.
TEST(SetupSettings, AnEmptyFileGivesTheWholeDefaultTable)
{
    TempDir dir;
    const SetupValues values = ReadSettings(Profile(IniIn(dir)));
    for (const NumberSetting& setting : NumberTable())
        EXPECT_EQ(setting.read(values), setting.absent) << setting.key;
    for (const TextSetting& setting : TextTable())
        EXPECT_EQ(setting.read(values), QString()) << setting.key;
    EXPECT_EQ(values.settings.appliedAudioTrack, 0);
    // Sixteen MIDI channel levels, where index n-1 is channel n: channels 1 and 6 default to 0 and
    // all the others to 100.
    EXPECT_EQ(values.midiChannelLevels,
              (std::array<int, 16>{0, 100, 100, 100, 100, 0, 100, 100, 100, 100, 100, 100, 100,
                                   100, 100, 100}));
    EXPECT_EQ(values.zipPassword, "qevi");
}

// Writing to 25 keys in table order gives them the values 3 to 27, and resetting to 3 makes the
// second loop expect exactly what the first loop wrote to the same key. ASSERT stops the test
// before reading if the Profile fails to store a key.
TEST(SetupSettings, EveryNumberSurvivesARoundTrip)
{
    TempDir dir;
    Profile writer(IniIn(dir));
    // A value that is no key's default, distinct per key.
    int value = 3;
    for (const NumberSetting& setting : NumberTable())
        ASSERT_TRUE(writer.WriteInt("Setup", setting.key, value++));
    const SetupValues values = ReadSettings(Profile(IniIn(dir)));
    value = 3;
    for (const NumberSetting& setting : NumberTable())
        EXPECT_EQ(setting.read(values), value++) << setting.key;
}

// Covers a colour with all 24 low bits set, a zero colour on a key whose default is 0xFF0000 (so a
// fallback would show), and a negative left position. The colours are compared against unsigned
// literals, while playerLeft is compared against a signed one.
TEST(SetupSettings, ColoursAndNegativePositionsSurviveARoundTrip)
{
    TempDir dir;
    Profile writer(IniIn(dir));
    writer.WriteInt("Setup", "LyricColorDuet", 0x00FFFFFF);
    writer.WriteInt("Setup", "BackGroundVideoColor", 0);
    writer.WriteInt("Setup", "Player_Left", -250);
    const SetupValues values = ReadSettings(Profile(IniIn(dir)));
    EXPECT_EQ(values.screen.LyricColorDuet, 0x00FFFFFFu);
    EXPECT_EQ(values.settings.BackGroundVideoColor, 0u);
    EXPECT_EQ(values.positions.playerLeft, -250);
}

// The path holds spaces, Vietnamese letters with diacritics, a comma, a semicolon, double quotes
// and an equals sign, all characters an ini writer might split or quote. Each key gets the path
// with its table index added (…Yêu0, …Yêu1, …), so keys read into the wrong field fail.
TEST(SetupSettings, EveryTextSurvivesARoundTripWithVietnameseAndCommas)
{
    TempDir dir;
    const QString path = QStringLiteral("/home/ca sĩ/Nhạc Việt, Bài Hát/Đêm Nay; \"Tình\" = Yêu");
    Profile writer(IniIn(dir));
    int n = 0;
    for (const TextSetting& setting : TextTable())
        ASSERT_TRUE(writer.WriteString("Setup", setting.key, path + QString::number(n++)));
    const SetupValues values = ReadSettings(Profile(IniIn(dir)));
    n = 0;
    for (const TextSetting& setting : TextTable())
        EXPECT_EQ(setting.read(values), path + QString::number(n++)) << setting.key;
}

// Vietnamese words go into every number key, and "50%" into MidiChannel2. Every key must fall back
// to its absent value, and channel 2 (index 1) to 100, rather than a partial parse such as 50.
TEST(SetupSettings, TextWhereANumberBelongsReadsTheDefault)
{
    TempDir dir;
    Profile writer(IniIn(dir));
    for (const NumberSetting& setting : NumberTable())
        writer.WriteString("Setup", setting.key, QStringLiteral("mười hai"));
    writer.WriteString("Setup", "MidiChannel2", QStringLiteral("50%"));
    const SetupValues values = ReadSettings(Profile(IniIn(dir)));
    for (const NumberSetting& setting : NumberTable())
        EXPECT_EQ(setting.read(values), setting.absent) << setting.key;
    EXPECT_EQ(values.midiChannelLevels[1], 100);
}

// appliedAudioTrack is expected to match the stored AudioTrack after reading; with nothing stored,
// both are 0.
TEST(SetupSettings, TheAppliedAudioTrackFollowsTheStoredTrack)
{
    TempDir dir;
    Profile(IniIn(dir)).WriteInt("Setup", "AudioTrack", 1);
    const SetupValues values = ReadSettings(Profile(IniIn(dir)));
    EXPECT_EQ(values.settings.AudioTrack, 1);
    EXPECT_EQ(values.settings.appliedAudioTrack, 1);
}

// Each case stores a value under MidiChannel<n>. Values above 100 read as 100 and values below 0
// read as 0. In-range values stay as stored, including 100 on channel 6, whose default is 0, and 0
// on channel 16, whose default is 100.
TEST(SetupSettings, MidiChannelLevelsAreClampedPerChannel)
{
    struct Case {
        int channel;
        int stored;
        int level;
    };
    const Case cases[] = {{1, 80, 80}, {6, 100, 100}, {2, 150, 100}, {3, -5, 0}, {16, 0, 0}};
    TempDir dir;
    Profile writer(IniIn(dir));
    for (const Case& c : cases)
        writer.WriteInt("Setup", QStringLiteral("MidiChannel%1").arg(c.channel), c.stored);
    const std::array<int, 16> levels = ReadMidiChannelLevels(Profile(IniIn(dir)));
    for (const Case& c : cases)
        EXPECT_EQ(levels[static_cast<std::size_t>(c.channel - 1)], c.level) << c.channel;
    EXPECT_EQ(levels[3], 100);  // channel 4, absent
}

// Each case gets its own TempDir so one case's key cannot leak into the next. No key gives the
// default password, while an empty stored string gives an empty password rather than the default.
TEST(SetupSettings, TheZipPasswordIsASetting)
{
    struct Case {
        const char* stored;  // null: absent
        std::string password;
    };
    const Case cases[] = {{nullptr, "qevi"}, {"", ""}, {"abcd", "abcd"}};
    for (const Case& c : cases) {
        TempDir dir;
        if (c.stored)
            Profile(IniIn(dir)).WriteString("Setup", "ZipPassword", c.stored);
        EXPECT_EQ(ReadZipPasswordSetting(Profile(IniIn(dir))), c.password)
            << (c.stored ? c.stored : "(absent)");
    }
}

}  // namespace
