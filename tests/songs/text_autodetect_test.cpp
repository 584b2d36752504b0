// 8-bit song text under "Autodetect" and under explicit code-page choices,
// through the LRC and MIDI karaoke loaders: the title and a syllable of the
// same bytes in each file.

#include "platform/text_widening.h"
#include "songs/lyric_table.h"
#include "songs/vietnamese_encodings.h"
#include "songs/xml_document.h"
#include "support/locale_for_test.h"
#include "support/smf_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

enum Formats { kLrc = 1, kKar = 2, kBoth = 3 };

struct AutodetectCase {
    const char* name;
    int choice;          // the code-page choice of the setup sheet, 0 "Autodetect"
    int formats;         // the loaders the bytes are meaningful for
    std::string bytes;   // title and syllable alike
    std::u16string text;
    bool mark = false;  // the LRC file starts with the UTF-8 byte-order mark
};

// "Ngày Xưa Em Đến" in each encoding.
const std::string kUtf8 = "Ng\xC3\xA0y X\xC6\xB0" "a Em \xC4\x90\xE1\xBA\xBF" "n";
const std::string kCp1258 = "Ng\xE0y X\xFD" "a Em \xD0\xEA\xEC" "n";  // ư is FD, ế is ê + U+0301
const std::string kTcvn3 = "Ng\xB5y X\xAD" "a Em \xA7\xD5" "n";
const std::string kVni = "Nga\xF8y X\xF6" "a Em \xD1" "e\xE1" "n";
const std::u16string kTitle = u"Ngày Xưa Em Đến";
const std::u16string kCp1258Title = u"Ngày Xưa Em Đê\u0301n";  // cp1258 keeps its combining mark

class AutodetectTest : public testing::TestWithParam<AutodetectCase> {
protected:
    std::unique_ptr<LyricTable> Table() const
    {
        auto table = std::make_unique<LyricTable>();
        table->Init();
        table->Clear();
        ApplyCodePageChoice(*table, GetParam().choice);
        return table;
    }

    LocaleForTest locale_{"vi_VN.UTF-8"};
    TempDir dir_;
};

TEST_P(AutodetectTest, TitleAndLyricsReadAlike)
{
    const AutodetectCase& c = GetParam();
    if (c.formats & kLrc) {
        SCOPED_TRACE("LRC");
        auto table = Table();
        table->LoadLrcAnsi(dir_.Write("song.lrc", (c.mark ? "\xEF\xBB\xBF[ti:" : "[ti:") + c.bytes + "]\n[00:01.00]" + c.bytes + "\n"));
        EXPECT_EQ(std::u16string(table->title), c.text);
        ASSERT_EQ(table->count, 1);
        EXPECT_EQ(std::u16string(table->entries[0].text), c.text + u" ");
    }
    if (c.formats & kKar) {
        SCOPED_TRACE("KAR");
        SmfTrack track;
        track.Text(0, "@T" + c.bytes).Text(96, "\\" + c.bytes).Text(96, "/la");
        auto table = Table();
        table->LoadMidiLyrics(dir_.Write("song.kar", BuildSmf(0, 96, {track.EndOfTrack()})));
        EXPECT_EQ(std::u16string(table->title), c.text);
        ASSERT_EQ(table->count, 2);
        EXPECT_EQ(std::u16string(table->entries[0].text), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, AutodetectTest,
    testing::Values(
        AutodetectCase{"Utf8", 0, kBoth, kUtf8, kTitle},
        AutodetectCase{"Utf8WithTheMark", 0, kLrc, kUtf8, kTitle, true},
        AutodetectCase{"Utf8WithTheMarkUnderVietnamese", 3, kLrc, kUtf8, kTitle, true},
        AutodetectCase{"Ascii", 0, kBoth, "Ngay Xua Em Den", u"Ngay Xua Em Den"},
        AutodetectCase{"Cp1258", 0, kBoth, kCp1258, kCp1258Title},
        // The legacy Vietnamese encodings come with their choice (a
        // "VIETNAMESE" folder gives TCVN3); under "Autodetect" they stay as
        // the locale's code page reads them, never UTF-8.
        AutodetectCase{"Tcvn3", kChoiceTcvn, kKar, kTcvn3, kTitle},
        AutodetectCase{"Vni", kChoiceVni, kKar, kVni, kTitle},
        AutodetectCase{"Tcvn3UnderAutodetect", 0, kBoth, kTcvn3, WidenText(kTcvn3, 1258)},
        // An explicit code page wins over what the bytes look like.
        AutodetectCase{"Utf8UnderVietnamese", 3, kBoth, kUtf8, WidenText(kUtf8, 1258)},
        AutodetectCase{"Utf8UnderWestern", 10, kBoth, kUtf8, WidenText(kUtf8, 1252)},
        AutodetectCase{"Cp1258UnderUtf8", 17, kBoth, "Ng\xE0y", u"Ng\uFFFDy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Autodetect, AKaraokeFileIsReadAsAWhole)
{
    // One syllable's bytes are UTF-8 by chance ("Ã" "©" in 1258), another is
    // not: the file is read in its code page throughout.
    const LocaleForTest locale("vi_VN.UTF-8");
    TempDir dir;
    SmfTrack track;
    track.Text(0, "@TB\xC3\xA9").Text(96, "\\Ng\xE0y");
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->LoadMidiLyrics(dir.Write("song.kar", BuildSmf(0, 96, {track.EndOfTrack()})));
    EXPECT_EQ(std::u16string(table->title), u"B\u0102\u00A9");
    EXPECT_EQ(std::u16string(table->entries[0].text), u"Ngày");
}

TEST(Autodetect, XmlWithoutADeclaration)
{
    const LocaleForTest locale("vi_VN.UTF-8");
    TempDir dir;
    const struct {
        const char* name;
        std::string text;
        std::u16string expected;
    } cases[] = {
        {"Utf8", kUtf8, kTitle},
        {"Cp1258", kCp1258, kCp1258Title},
        {"Ascii", "Ngay", u"Ngay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = std::make_unique<LyricTable>();
        table->Init();
        table->Clear();
        table->LoadXml(dir.Write("song.xml", "<data><l s=\"m\"><w va=\"0:01:00\">" + c.text + "</w></l></data>"));
        ASSERT_EQ(table->count, 1);
        EXPECT_EQ(std::u16string(table->entries[0].text), u"M: " + c.expected);
    }
}

}  // namespace
