#pragma once

#include "platform/text_widening.h"
#include "songs/lyric_table.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// A lyric table's entries as plain values, for comparing a load with a table of cases.
struct Piece {
    std::u16string text;
    std::int32_t startTime;
    std::int32_t lineType;

    bool operator==(const Piece&) const = default;
};

inline void PrintTo(const Piece& piece, std::ostream* out)
{
    *out << '"' << Utf16ToUtf8(piece.text) << "\" at " << piece.startTime << " type "
         << piece.lineType;
}

// The entries in use, in order.
inline std::vector<Piece> Pieces(const LyricTable& table)
{
    std::vector<Piece> pieces;
    for (std::int32_t k = 0; k < table.count; ++k) {
        const LyricEntry& entry = table.entries[k];
        pieces.push_back({entry.text, entry.startTime, entry.lineType});
    }
    return pieces;
}
