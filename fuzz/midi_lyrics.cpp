// Arbitrary bytes through the MIDI karaoke reader and both lyric loaders.
#include "songs/karaoke_file.h"
#include "songs/lyric_table.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Empty input is skipped, because the first byte is used as the selector.
    if (size < 1)
        return 0;
    // The first byte picks the text handling: code pages, TCVN3, VNI.
    static constexpr std::uint32_t kCodePages[] = {1252, 1258, 932, 949, 65001, 1252, 936, 874};
    const std::uint8_t selector = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // The table is made once per process, and Init resets it for each input.
    static auto table = std::make_unique<LyricTable>();
    table->Init();
    table->codePage = kCodePages[selector & 7];
    // For example, selector 0x1A picks code page 932 (index 2) and encoding choice 3 (0x1A >> 3 =
    // 3).
    table->encodingChoice = (selector >> 3) % 7;
    table->LoadMidiLyricsFromBytes(bytes);
    if (table->count < 0 || table->count > 3200)
        __builtin_trap();

    HRESULT hr = S_OK;
    const MemoryKaraokeFile<char> file(bytes, hr);
    // Includes both ends of the tick range, to drive the conversion at its limits.
    for (std::uint32_t tick : {0u, 1u, 480u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        (void)file.TickToMs(tick);

    char16_t line[kLyricLineUnits] = {};
    for (int i = 0; i < table->count; ++i) {
        (void)table->NextLineTime(i);
        table->TakeLine(i, line);
        // Clears the line so that each TakeLine starts from empty text.
        line[0] = u'\0';
    }
    return 0;
}
