#include "songs/xml_encoding.h"

#include "platform/text_widening.h"

#include <algorithm>
#include <array>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view lowerB)
{
    return a.size() == lowerB.size() &&
           std::equal(a.begin(), a.end(), lowerB.begin(),
                      [](char x, char y) { return LowerAscii(x) == y; });
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Text whose first bytes mark it as not 8-bit: byte-order marks, and "<" in
// UTF-16 or UTF-32 without one. The parser recognises these by itself.
bool DecidesByItself(std::string_view bytes)
{
    using namespace std::string_view_literals;
    for (const std::string_view mark : {"\xEF\xBB\xBF"sv, "\xFE\xFF"sv, "\xFF\xFE"sv, "\0\0\xFE\xFF"sv,
                                        "\0\0\0<"sv, "\0<"sv, "<\0"sv}) {
        if (StartsWith(bytes, mark))
            return true;
    }
    return false;
}

// Names the parser decodes itself, as the declaration may give them.
constexpr std::array kParserNames = {"utf-8", "utf8", "us-ascii", "ascii", "utf-16", "utf-16le",
                                     "utf-16be", "ucs-2", "unicode", "utf-32", "utf-32le",
                                     "utf-32be"};
constexpr std::array kLatin1Names = {"iso-8859-1", "iso_8859-1", "iso8859-1", "latin1", "latin-1",
                                     "l1"};

struct CodePageName {
    const char* name;
    unsigned codePage;
};

// Names Windows tools write for the code pages the project widens, beside
// "windows-N" and "cpN".
constexpr std::array kCodePageNames = {
    CodePageName{"shift_jis", 932},       CodePageName{"gb2312", 936},
    CodePageName{"gbk", 936},             CodePageName{"ks_c_5601-1987", 949},
    CodePageName{"euc-kr", 949},          CodePageName{"big5", 950},
};
constexpr std::array kWidenedCodePages = {874u,  932u,  936u,  949u,  950u,  1250u, 1251u,
                                          1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u};

// The code page of "windows-N" or "cpN" for a code page the project widens; 0 otherwise.
unsigned NumberedCodePage(std::string_view name)
{
    std::string_view digits;
    if (name.size() > 8 && SameName(name.substr(0, 8), "windows-"))
        digits = name.substr(8);
    else if (name.size() > 2 && SameName(name.substr(0, 2), "cp"))
        digits = name.substr(2);
    if (digits.empty() || digits.size() > 4 || digits[0] == '0')
        return 0;
    unsigned number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    const bool widened = std::find(kWidenedCodePages.begin(), kWidenedCodePages.end(), number) !=
                         kWidenedCodePages.end();
    return widened ? number : 0;
}

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<const char*, N>& names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char* known) { return SameName(name, known); });
}

} // namespace

std::string_view DeclaredXmlEncoding(std::string_view bytes)
{
    constexpr std::string_view kOpen = "<?xml";
    if (!StartsWith(bytes, kOpen) || bytes.size() == kOpen.size() || !IsSpace(bytes[kOpen.size()]))
        return {};
    std::size_t at = kOpen.size();
    const auto skipSpace = [&] {
        while (at < bytes.size() && IsSpace(bytes[at]))
            ++at;
    };
    // Pseudo-attributes up to "?>": name, "=", a quoted value.
    for (;;) {
        skipSpace();
        if (at >= bytes.size() || StartsWith(bytes.substr(at), "?>"))
            return {};
        const std::size_t nameStart = at;
        while (at < bytes.size() && !IsSpace(bytes[at]) && bytes[at] != '=' && bytes[at] != '?')
            ++at;
        const std::string_view name = bytes.substr(nameStart, at - nameStart);
        skipSpace();
        if (name.empty() || at >= bytes.size() || bytes[at] != '=')
            return {};
        ++at;
        skipSpace();
        if (at >= bytes.size() || (bytes[at] != '"' && bytes[at] != '\''))
            return {};
        const char quote = bytes[at++];
        const std::size_t valueEnd = bytes.find(quote, at);
        if (valueEnd == std::string_view::npos)
            return {};
        const std::string_view value = bytes.substr(at, valueEnd - at);
        at = valueEnd + 1;
        if (name == "encoding")
            return value;
    }
}

XmlDecoding ChooseXmlDecoding(std::string_view bytes)
{
    if (DecidesByItself(bytes))
        return {};
    const std::string_view name = DeclaredXmlEncoding(bytes);
    if (name.empty()) {
        // Nothing names the encoding: "Autodetect" reads it, so 8-bit text
        // that is not UTF-8 takes the locale's code page instead of being
        // mangled as UTF-8. ASCII and UTF-8 stay with the parser.
        const unsigned codePage = ChooseCodePage(bytes, kCodePageAnsi);
        if (codePage == kCodePageUtf8 || IsAscii(bytes))
            return {};
        return {XmlDecoding::kCodePage, codePage};
    }
    if (IsOneOf(name, kParserNames))
        return {};
    if (IsOneOf(name, kLatin1Names))
        return {XmlDecoding::kLatin1, 0};
    if (const unsigned codePage = NumberedCodePage(name))
        return {XmlDecoding::kCodePage, codePage};
    for (const CodePageName& known : kCodePageNames) {
        if (SameName(name, known.name))
            return {XmlDecoding::kCodePage, known.codePage};
    }
    return {XmlDecoding::kUnknown, 0};
}
