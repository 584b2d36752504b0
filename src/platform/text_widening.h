#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Code page numbers as Windows names them.
inline constexpr unsigned kCodePageAnsi = 0;   // the system's ANSI code page
inline constexpr unsigned kCodePageUtf8 = 65001;

// The ANSI code page Windows would use for a POSIX locale name such as
// "vi_VN.UTF-8": 1258 for Vietnamese, 932 for Japanese, 1252 when unknown.
unsigned AnsiCodePageForLocale(std::string_view localeName);

// The ANSI code page of this process's locale (LC_ALL, LC_CTYPE, LANG).
unsigned SystemAnsiCodePage();

// Well-formed UTF-8 that holds at least one byte above 0x7F (pure ASCII
// reads alike in every code page and proves nothing).
bool IsUtf8Text(std::string_view bytes);

// The code page 8-bit song and list text is widened through. Code page 0
// ("Autodetect") stands for the user's locale, whose code set on Linux is
// UTF-8: text for which `utf8` holds is read as UTF-8, anything else through
// `legacy` (0: the locale language's ANSI code page, as Windows would).
// Any other code page is an explicit choice and stands.
unsigned ChooseCodePage(unsigned codePage, bool utf8, unsigned legacy = kCodePageAnsi);
// The same, deciding `utf8` from the text itself.
unsigned ChooseCodePage(std::string_view bytes, unsigned codePage);

// Gathers the pieces of one file's text (syllables, tags, lines) so that
// the whole file is read alike: UTF-8 only when every piece is well-formed
// UTF-8 and one of them holds a byte above 0x7F.
class Utf8Evidence {
public:
    void Add(std::string_view piece);
    bool utf8() const { return valid_ && high_; }

private:
    bool valid_ = true;
    bool high_ = false;
};

// Widens 8-bit text to UTF-16 through a Windows code page, byte by byte as
// Windows does (no composition). Code page 0 follows ChooseCodePage over
// `bytes` themselves. Bytes the code page does not define are substituted;
// an unknown code page widens as 1252. Never fails.
std::u16string WidenText(std::string_view bytes, unsigned codePage);

// Widens into a fixed buffer of `capacity` code units including the
// terminator: at most capacity - 1 units are kept. Returns the units written.
std::size_t WidenTextInto(std::string_view bytes, unsigned codePage, char16_t* buffer,
                          std::size_t capacity);

// Each byte becomes the code unit of the same value (ISO 8859-1), as the
// legacy Vietnamese encodings expect before their own conversion.
std::u16string WidenBytesOneToOne(std::string_view bytes);

// UTF-16 to UTF-8 and back, with bad sequences substituted.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
