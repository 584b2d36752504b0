/*
 * Turns 8-bit song and list text into UTF-16 through Windows code page numbers using ICU
 * converters, and converts between UTF-8 and UTF-16. For code page 0, ChooseCodePage decides: text
 * that passes the UTF-8 check in Utf8Evidence::Add is read as UTF-8, and anything else goes
 * through the ANSI code page that AnsiCodePageForLocale derives from the locale variables.
 * WidenText then takes a cached converter from ConverterFor, which keeps a thread-local cache per
 * thread, and falls back to widening each byte to one code unit if ICU fails.
 */
#include "platform/text_widening.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

UConverter* OpenConverter(unsigned codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    // Windows code pages are opened under ICU names such as "windows-1258"; 65001 is opened as
    // "UTF-8" instead.
    const std::string name =
        codePage == kCodePageUtf8 ? std::string("UTF-8") : "windows-" + std::to_string(codePage);
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

// Converters are not thread-safe; each thread keeps its own, opened once per code page.
UConverter* ConverterFor(unsigned codePage)
{
    thread_local std::map<unsigned, ConverterPtr> converters;
    if (codePage == kCodePageAnsi)
        codePage = SystemAnsiCodePage();
    auto found = converters.find(codePage);
    if (found == converters.end()) {
        UConverter* converter = OpenConverter(codePage);
        // A code page ICU cannot open is served by the 1252 converter; the failed page is not
        // stored, so the next call tries to open it again.
        if (!converter && codePage != 1252)
            return ConverterFor(1252);
        found = converters.emplace(codePage, ConverterPtr(converter)).first;
    }
    ucnv_reset(found->second.get());
    return found->second.get();
}

std::string_view LanguageOf(std::string_view locale)
{
    // Keeps the part before the first '_', '.', '@' or '-', so "vi_VN.UTF-8" gives "vi" and
    // "sr@latin" gives "sr". A name with none of them, such as "C", is kept whole and maps to
    // 1252.
    return locale.substr(0, std::min(locale.find_first_of("_.@-"), locale.size()));
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

unsigned AnsiCodePageForLocale(std::string_view locale)
{
    const std::string_view language = LanguageOf(locale);
    if (language == "zh") {
        // Traditional script regions use Big5, the rest GBK.
        if (StartsWith(locale, "zh_TW") || StartsWith(locale, "zh_HK") || StartsWith(locale, "zh_MO"))
            return 950;
        return 936;
    }
    static const std::map<std::string_view, unsigned> byLanguage = {
        {"vi", 1258}, {"ja", 932}, {"ko", 949}, {"th", 874},
        {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250},
        {"ro", 1250}, {"sq", 1250}, {"bs", 1250},
        {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251}, {"sr", 1251},
        {"kk", 1251}, {"ky", 1251}, {"mn", 1251}, {"tt", 1251}, {"ba", 1251},
        {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"he", 1255}, {"iw", 1255},
        {"ar", 1256}, {"fa", 1256}, {"ur", 1256},
        {"lt", 1257}, {"lv", 1257}, {"et", 1257},
    };
    const auto found = byLanguage.find(language);
    return found == byLanguage.end() ? 1252 : found->second;
}

unsigned SystemAnsiCodePage()
{
    // The first variable set to a non-empty value decides. With LC_ALL and LC_CTYPE unset and
    // LANG="ru_RU.UTF-8", the result is 1251.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return AnsiCodePageForLocale(value);
    }
    return 1252;
}

bool IsUtf8Text(std::string_view bytes)
{
    Utf8Evidence evidence;
    evidence.Add(bytes);
    return evidence.utf8();
}

void Utf8Evidence::Add(std::string_view piece)
{
    // Once a piece is malformed, the file stays non-UTF-8 and later pieces are not scanned.
    if (!valid_)
        return;
    const auto* at = reinterpret_cast<const unsigned char*>(piece.data());
    const auto* const end = at + piece.size();
    while (at < end) {
        // Runs of ASCII are the common case: eight bytes a step.
        while (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            if (word & 0x8080808080808080u)
                break;
            at += 8;
        }
        if (at == end)
            break;
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // This is set before validation, so a malformed sequence still counts as a high byte, but
        // valid_ then keeps utf8() false.
        high_ = true;
        // Shortest forms only, no surrogates, nothing past U+10FFFF (RFC 3629).
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 could only start overlong two-byte forms, so two-byte leads start at C2. Stray
        // continuation bytes 80..BF and leads F5..FF reach the else branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The second byte's range narrows for four leads: E0 needs A0..BF (no overlong form),
            // ED needs 80..9F (no surrogates), F0 needs 90..BF (no overlong form), and F4 needs
            // 80..8F (nothing past U+10FFFF).
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            valid_ = false;
            return;
        }
        // A sequence must end inside this piece, so a character split across two pieces makes the
        // text count as not UTF-8.
        if (static_cast<std::size_t>(end - at) < length || at[1] < low || at[1] > high) {
            valid_ = false;
            return;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (at[k] < 0x80 || at[k] > 0xBF) {
                valid_ = false;
                return;
            }
        }
        at += length;
    }
}

unsigned ChooseCodePage(unsigned codePage, bool utf8, unsigned legacy)
{
    // An explicit code page wins over the evidence: ChooseCodePage(1251, true) stays 1251, while
    // ChooseCodePage(0, false, 0) takes the locale's ANSI page.
    if (codePage != kCodePageAnsi)
        return codePage;
    if (utf8)
        return kCodePageUtf8;
    return legacy == kCodePageAnsi ? SystemAnsiCodePage() : legacy;
}

unsigned ChooseCodePage(std::string_view bytes, unsigned codePage)
{
    if (codePage != kCodePageAnsi)
        return codePage;
    return ChooseCodePage(codePage, IsUtf8Text(bytes));
}

std::u16string WidenText(std::string_view bytes, unsigned codePage)
{
    std::u16string result;
    if (bytes.empty())
        return result;
    codePage = ChooseCodePage(bytes, codePage);
    UConverter* converter = ConverterFor(codePage);
    // A byte never widens to more than two code units.
    result.resize(bytes.size() * 2 + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter, result.data(), static_cast<int32_t>(result.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
    // On any ICU error, the converter's output is dropped and each byte becomes the code unit of
    // its own value.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return WidenBytesOneToOne(bytes);
    result.resize(static_cast<std::size_t>(std::max(length, 0)));
    return result;
}

std::size_t WidenTextInto(std::string_view bytes, unsigned codePage, char16_t* buffer,
                          std::size_t capacity)
{
    if (capacity == 0)
        return 0;
    const std::u16string wide = WidenText(bytes, codePage);
    // For example, capacity 4 with 6 widened units keeps 3 units, writes the terminator at
    // buffer[3] and returns 3.
    const std::size_t length = std::min(wide.size(), capacity - 1);
    std::copy_n(wide.data(), length, buffer);
    buffer[length] = u'\0';
    return length;
}

std::u16string WidenBytesOneToOne(std::string_view bytes)
{
    std::u16string result(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), result.begin(),
                   [](char byte) { return static_cast<char16_t>(static_cast<unsigned char>(byte)); });
    return result;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    // One UTF-16 unit gives at most three UTF-8 bytes (a surrogate pair of two units gives four),
    // plus one byte for the terminator. On failure the result is empty.
    std::string result(text.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                       0xFFFD, nullptr, &status);
    result.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return result;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string result(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()),
                         &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    result.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return result;
}
