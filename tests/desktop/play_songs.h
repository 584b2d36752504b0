#pragma once

// The songs the end-to-end tests play, with their syllables at known times.

#include "support/cdg_builder.h"
#include "support/smf_builder.h"

#include <string>
#include <vector>

// A syllable of a test song: its text and when it is sung, in ms.
struct Syllable {
    const char* text;
    int ms;
};

// Two lines, "Một hai ba" and "Dô ta", in UTF-8 (the program reads them
// with the "CodePage" setting 17, UTF-8).
inline const std::vector<Syllable> kKarSyllables = {
    {"\\Một ", 3000}, {"hai ", 3500}, {"ba", 4000}, {"/Dô ", 8000}, {"ta", 8500},
};
inline constexpr int kKarEndMs = 10000;

// A MIDI karaoke file: title and artist tags, the syllables as text events,
// and a piano note under each syllable. 120 quarter notes a minute at 480
// ticks a quarter: 960 ticks a second.
inline std::string KarSong()
{
    auto ticks = [](int ms) { return static_cast<std::uint32_t>(ms * 960 / 1000); };
    SmfTrack tempo;
    tempo.Tempo(0, 500000).EndOfTrack();
    SmfTrack words;
    words.Text(0, "@TBài Hát Thử").Text(0, "@TCa Sĩ Thử");
    SmfTrack music;
    music.Program(0, 0, 0);
    std::uint32_t wordsAt = 0;
    std::uint32_t musicAt = 0;
    int note = 60;
    for (const Syllable& syllable : kKarSyllables) {
        const std::uint32_t at = ticks(syllable.ms);
        words.Text(at - wordsAt, syllable.text);
        wordsAt = at;
        music.NoteOn(at - musicAt, 0, note, 110).NoteOff(ticks(400), 0, note);
        musicAt = at + ticks(400);
        note += 2;
    }
    words.EndOfTrack(ticks(kKarEndMs) - wordsAt);
    music.EndOfTrack(ticks(kKarEndMs) - musicAt);
    return BuildSmf(1, 480, {tempo, words, music});
}

// An LRC file with one word tag inside the first line: "Một " at 3000 ms,
// "hai ba " at 4000 ms, "Dô ta " at 8000 ms.
inline const char* const kLrcLyrics =
    "[ti:Bài LRC]\n[ar:Người Hát]\n[00:03.00]Một <00:04.00>hai ba\n[00:08.00]Dô ta\n";

// The CD+G picture: the preset colour everywhere (the key colour shows the
// video), a red band drawn from 2 s and a yellow band over it from 4 s.
// A CD+G stream runs at 300 packets a second.
inline std::string CdgSong()
{
    std::vector<cdg::Packet> packets;
    packets.push_back(cdg::Colours(cdg::kColoursLow, {{{0, 0, 0},
                                                       {15, 0, 0},
                                                       {15, 15, 0},
                                                       {0, 0, 0},
                                                       {0, 0, 0},
                                                       {0, 0, 0},
                                                       {0, 0, 0},
                                                       {0, 0, 0}}}));
    packets.push_back(cdg::Preset(0));
    auto padTo = [&packets](std::size_t index) {
        while (packets.size() < index)
            packets.push_back(cdg::Make(0, {}, 0));
    };
    auto band = [&packets](int colour) {
        for (int row = 6; row < 12; ++row)
            for (int column = 4; column < 46; ++column)
                packets.push_back(cdg::SolidTile(column, row, colour));
    };
    padTo(600);
    band(1);
    padTo(1200);
    band(2);
    padTo(300 * 8);
    return cdg::Stream(packets);
}
