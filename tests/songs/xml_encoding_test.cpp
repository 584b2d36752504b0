// XML lyric files as Windows tools write them: 8-bit text in the code page
// their declaration names.

#include "songs/lyric_table.h"
#include "songs/xml_document.h"
#include "songs/xml_encoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/text_widening.h"
#include "support/lyric_pieces.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// One syllable whose 8-bit text is `text`, under a declaration naming `encoding`.
std::string Declared(const std::string& encoding, const std::string& text)
{
    // Every case becomes one syllable at 0:01:00 with singer m. A successful load therefore
    // expects "M: " before the text, at 1000 ms.
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<data><l s=\"m\"><w va=\"0:01:00\">" +
           text + "</w></l></data>";
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::u16string text;  // the one entry's text; empty when nothing may load
};

// Lets gtest print a case by its name rather than by dumping its raw bytes.
void PrintTo(const EncodingCase& c, std::ostream* out)
{
    *out << c.name;
}

class XmlLyricEncodings : public testing::TestWithParam<EncodingCase> {};

TEST_P(XmlLyricEncodings, LoadWithTheDeclaredLetters)
{
    const EncodingCase& c = GetParam();
    TempDir dir;
    // The bytes are written verbatim, so any declaration, mark or 8-bit text in them reaches the
    // loader unchanged.
    const auto path = dir.Write("song.xml", c.bytes);
    auto table = std::make_unique<LyricTable>();
    table->Init();
    table->Clear();
    table->LoadXml(path);
    // An empty expected text means the file must be refused. Checking CXmlDocument directly shows
    // the refusal happens at document load, with an empty root left behind.
    if (c.text.empty()) {
        EXPECT_EQ(table->count, 0);
        RvXml::CXmlDocument document;
        EXPECT_FALSE(document.Load(path));
        EXPECT_TRUE(document.GetRoot()->IsEmpty());
        return;
    }
    // Exactly one piece is expected: the mark plus the text, at 1000 ms, with 1 as for the first
    // syllable of a line.
    EXPECT_EQ(Pieces(*table), (std::vector<Piece>{{u"M: " + c.text, 1000, 1}}));
}

// The last argument names each instance after its name field. gtest accepts only letters, digits
// and underscores there, so every case name keeps to those.
INSTANTIATE_TEST_SUITE_P(
    Declarations, XmlLyricEncodings,
    testing::Values(
        // Vietnamese in its Windows code page: precomposed letters where it has
        // them, tone marks as combining characters (widened as Windows does).
        EncodingCase{"Windows1258", Declared("windows-1258", "\xD0\xEAm ng\xFD\xF5\xCCi"),
                     u"\u0110\u00EAm ng\u01B0\u01A1\u0300i"},
        EncodingCase{"Windows1258NameInCapitals",
                     "<?xml version='1.0' encoding = 'Windows-1258' standalone='yes'?><data><l s=\"m\">"
                     "<w va=\"0:01:00\">\xF0\xFD\xF5\xD2ng</w></l></data>",
                     u"\u0111\u01B0\u01A1\u0309ng"},
        // 0x80 and 0x93 are the euro sign and a quotation mark in 1252, and
        // control characters in Latin-1.
        EncodingCase{"Windows1252", Declared("windows-1252", "\x80" "5 \x93" "caf\xE9\x94"),
                     u"\u20AC5 \u201Ccaf\u00E9\u201D"},
        EncodingCase{"Cp1252", Declared("cp1252", "\x80"), u"\u20AC"},
        EncodingCase{"ShiftJis", Declared("Shift_JIS", "\x83\x4A\x83\x89\x83\x49\x83\x50"),
                     u"\u30AB\u30E9\u30AA\u30B1"},
        EncodingCase{"Latin1", Declared("ISO-8859-1", "caf\xE9 \xFF"), u"caf\u00E9 \u00FF"},
        EncodingCase{"Latin1Alias", Declared("latin1", "\xE9"), u"\u00E9"},
        // What the parser reads itself stays as it was.
        EncodingCase{"Utf8Declared", Declared("UTF-8", "y\xC3\xAAu"), u"y\u00EAu"},
        EncodingCase{"NoDeclaration",
                     "<data><l s=\"m\"><w va=\"0:01:00\">y\xC3\xAAu</w></l></data>", u"y\u00EAu"},
        EncodingCase{"DeclarationWithoutEncoding",
                     "<?xml version=\"1.0\"?><data><l s=\"m\"><w va=\"0:01:00\">y\xC3\xAAu</w></l></data>",
                     u"y\u00EAu"},
        // A byte-order mark says what the text is, whatever the declaration claims.
        EncodingCase{"Utf8MarkWins", "\xEF\xBB\xBF" + Declared("windows-1252", "y\xC3\xAAu"),
                     u"y\u00EAu"},
        EncodingCase{"Utf16WithMark",
                     "\xFF\xFE"s +
                         [] {
                             // Builds UTF-16 text whose bytes follow the host's order. The FF FE
                             // mark placed in front of it declares little-endian.
                             const std::u16string text =
                                 u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><data><l s=\"m\">"
                                 u"<w va=\"0:01:00\">y\u00EAu</w></l></data>";
                             return std::string(reinterpret_cast<const char*>(text.data()),
                                                text.size() * 2);
                         }(),
                     u"y\u00EAu"},
        // Nothing here decodes these: the file is not loaded at all.
        EncodingCase{"UnknownEncoding", Declared("x-vni-windows", "\xD0\xEAm"), u""},
        EncodingCase{"CodePageNotWidened", Declared("windows-1361", "\xD0\xEAm"), u""}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

// ChooseXmlDecoding looks only at an XML declaration at the very first byte. It returns a code
// page, Latin-1, unknown, or the default meaning the parser decodes the file itself.
TEST(XmlDecodingChoice, ReadsTheDeclarationAtTheStartOnly)
{
    struct Case {
        const char* name;
        std::string bytes;
        XmlDecoding decoding;
    };
    // Value-initialised, this is the answer for input the parser handles itself, such as UTF-8,
    // ASCII or no declaration.
    const XmlDecoding parser{};
    const XmlDecoding vietnamese{XmlDecoding::kCodePage, 1258};
    // Names match regardless of case, and aliases such as cp1258 map too. A windows- name is only
    // taken with a plain number, and an unknown name gives kUnknown, which the load test shows
    // makes the file refused.
    const Case cases[] = {
        {"double quotes", "<?xml version=\"1.0\" encoding=\"windows-1258\"?><a/>", vietnamese},
        {"single quotes", "<?xml version='1.0' encoding='windows-1258'?><a/>", vietnamese},
        {"spaces and line ends", "<?xml\r\n version = \"1.0\"\n\tencoding\t=\t\"WINDOWS-1258\" ?>", vietnamese},
        {"after standalone", "<?xml version=\"1.0\" standalone=\"no\" encoding=\"cp1258\"?>", vietnamese},
        {"big5", "<?xml version=\"1.0\" encoding=\"big5\"?>", {XmlDecoding::kCodePage, 950}},
        {"ks_c_5601-1987", "<?xml version=\"1.0\" encoding=\"ks_c_5601-1987\"?>",
         {XmlDecoding::kCodePage, 949}},
        {"windows-874", "<?xml version=\"1.0\" encoding=\"windows-874\"?>", {XmlDecoding::kCodePage, 874}},
        {"latin-1", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>", {XmlDecoding::kLatin1, 0}},
        {"utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>", parser},
        {"us-ascii", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", parser},
        {"no declaration", "<data/>", parser},
        {"empty file", "", parser},
        {"declaration not at the start", " <?xml version=\"1.0\" encoding=\"windows-1258\"?>", parser},
        {"other processing instruction", "<?xml-stylesheet encoding=\"windows-1258\"?>", parser},
        {"encoding in the document", "<?xml version=\"1.0\"?><a encoding=\"windows-1258\"/>", parser},
        {"unterminated value", "<?xml version=\"1.0\" encoding=\"windows-1258", parser},
        {"value without quotes", "<?xml version=\"1.0\" encoding=windows-1258?>", parser},
        {"UTF-16 without a mark", std::string("<\0?\0x\0m\0l\0", 10), parser},
        {"UTF-16 big-endian mark", "\xFE\xFF" "\0<"s, parser},
        {"windows- with no number", "<?xml version=\"1.0\" encoding=\"windows-\"?>", {XmlDecoding::kUnknown, 0}},
        {"leading zero", "<?xml version=\"1.0\" encoding=\"windows-01252\"?>", {XmlDecoding::kUnknown, 0}},
        {"windows-65001", "<?xml version=\"1.0\" encoding=\"windows-65001\"?>", {XmlDecoding::kUnknown, 0}},
        {"koi8-r", "<?xml version=\"1.0\" encoding=\"koi8-r\"?>", {XmlDecoding::kUnknown, 0}},
    };
    // Both the kind and the code page must match, so a right kind with a wrong page still fails.
    for (const Case& c : cases) {
        const XmlDecoding got = ChooseXmlDecoding(c.bytes);
        EXPECT_EQ(got.kind, c.decoding.kind) << c.name;
        EXPECT_EQ(got.codePage, c.decoding.codePage) << c.name;
    }
}

}  // namespace
