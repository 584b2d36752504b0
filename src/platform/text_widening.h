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

// Widens 8-bit text to UTF-16 through a Windows code page, byte by byte as
// Windows does (no composition). Code page 0 is the system's ANSI code page.
// Bytes the code page does not define are substituted; an unknown code page
// widens as 1252. Never fails.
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
