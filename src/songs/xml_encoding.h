#pragma once

#include <string_view>

// How the bytes of an XML file are decoded before parsing.
struct XmlDecoding {
    enum Kind {
        kParser,    // the parser's own detection: byte-order marks, UTF-16, UTF-8
        kLatin1,    // ISO 8859-1, byte for code point
        kCodePage,  // widened through the Windows code page `codePage` first
        kUnknown,   // an encoding nothing here decodes: the file is not loaded
    };
    Kind kind = kParser;
    unsigned codePage = 0;

    bool operator==(const XmlDecoding&) const = default;
};

// The decoding an XML file's bytes ask for. A byte-order mark or UTF-16 and
// UTF-32 text decide by themselves; otherwise the encoding named in the XML
// declaration at the very start does (names compared ignoring ASCII case).
// A file without one, or with a declaration that cannot be read, is left to
// the parser (UTF-8) when it is ASCII or UTF-8, and is otherwise widened
// through the locale's code page ("Autodetect").
XmlDecoding ChooseXmlDecoding(std::string_view bytes);

// The encoding named by the XML declaration at the start of 8-bit `bytes`;
// empty when there is no declaration, it names none or cannot be read.
std::string_view DeclaredXmlEncoding(std::string_view bytes);
