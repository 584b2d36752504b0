#pragma once

#include <cstdint>
#include <string>

// A zip bomb made in the test: a small archive whose one item, `name`,
// inflates to `inflatedBytes` of zeros (a whole number of MiB). It is
// written as a streaming writer does: the local header holds no sizes (a
// data descriptor follows the data) and the sizes are zip64 fields, so
// only the central directory tells how large it is. About 1 KB of archive
// per MiB of item. `declaredBytes` (default: the truth) is the size and
// the CRC's length the archive claims.
std::string ZipBomb(const std::string& name, std::uint64_t inflatedBytes,
                    std::uint64_t declaredBytes = 0);
