/*
 * Tests how the MIDI output port is chosen and opened. ChooseMidiPort calls an enumerator with
 * rising indexes, records each answer in its slot and returns the index of the first
 * software-synthesiser output port, or -1. OpenMidiOutput starts the player with its setup, fills
 * the port slots, and on failure returns false and resets the player pointer it was given.
 */
#include "app/midi_output.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What the enumerator answers for one index: the result code, the port class and the flag bits.
struct FakePort {
    HRESULT answer;
    std::uint32_t portClass;
    std::uint32_t flags;
};

TEST(MidiPortChoice, TheFirstSoftwareSynthesiserOutputIsChosen)
{
    constexpr std::uint32_t kOut = kMidiPortClassOutput;
    // A class other than output, so such ports are never chosen.
    constexpr std::uint32_t kIn = 2;
    constexpr std::uint32_t kSynth = kMidiPortSoftwareSynth;
    struct Case {
        const char* what;
        std::vector<FakePort> ports;
        int chosen;
        // Choosing a port does not end the enumeration: "first port" still asks index 1, which
        // answers S_FALSE, for 2 calls.
        int asked;  // enumerations, the one that ended them included
    };
    const std::vector<FakePort> elevenHardware(11, {S_OK, kOut, 0});
    std::vector<FakePort> synthAtTen = elevenHardware;
    synthAtTen[10] = {S_OK, kOut, kSynth};
    std::vector<FakePort> synthAtNine = elevenHardware;
    synthAtNine[9] = {S_OK, kOut, kSynth};
    // A port qualifies when its class is output and its flags include the synthesiser bit, extra
    // bits allowed; any answer other than S_OK ends the enumeration, and at most ten indexes are
    // asked, so a synthesiser at index 10 is never seen.
    const Case cases[] = {
        {"first port", {{S_OK, kOut, kSynth}}, 0, 2},
        {"input skipped", {{S_OK, kIn, kSynth}, {S_OK, kOut, kSynth}}, 1, 3},
        {"hardware skipped", {{S_OK, kOut, 0}, {S_OK, kOut, kSynth | 0x400}}, 1, 3},
        {"first of two", {{S_OK, kOut, kSynth}, {S_OK, kOut, kSynth}}, 0, 3},
        {"none qualifies", {{S_OK, kOut, 0}, {S_OK, kIn, 0}}, -1, 3},
        {"no ports", {}, -1, 1},
        {"stops at a failure", {{S_OK, kOut, 0}, {E_FAIL, kOut, kSynth}, {S_OK, kOut, kSynth}}, -1, 2},
        {"stops at S_FALSE", {{S_FALSE, kOut, kSynth}, {S_OK, kOut, kSynth}}, -1, 1},
        {"only ten are looked at", synthAtTen, -1, 10},
        {"the tenth counts", synthAtNine, 9, 10},
    };
    for (const Case& c : cases) {
        int asked = 0;
        std::array<MidiPortInfo, kMidiPortSlots> ports{};
        const int chosen = ChooseMidiPort(
            [&](std::uint32_t index, MidiPortInfo* out) -> HRESULT {
                ++asked;
                std::memset(out, 0, sizeof *out);
                if (index >= c.ports.size())
                    return S_FALSE;
                const FakePort& port = c.ports[index];
                out->portClass = port.portClass;
                out->flags = port.flags;
                // maxVoices carries index + 1 so the check below can tell which answer landed in
                // which slot.
                out->maxVoices = index + 1;
                return port.answer;
            },
            ports);
        EXPECT_EQ(chosen, c.chosen) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        // What was enumerated is recorded in its slot.
        for (std::size_t i = 0; i < c.ports.size() && i < kMidiPortSlots && c.ports[i].answer == S_OK; ++i)
            EXPECT_EQ(ports[i].maxVoices, i + 1) << c.what;
    }
}

TEST(MidiOutput, AFailedStartDropsThePlayer)
{
    TempDir dir;
    struct Case {
        const char* what;
        MidiOutputSetup setup;
    };
    const Case cases[] = {
        {"no SoundFont", {dir.path() / "missing.sf2", std::vector<std::string>{"pulseaudio"}}},
        {"no audio output", {"/usr/share/sounds/sf2/TimGM6mb.sf2", std::vector<std::string>{}}},
    };
    for (const Case& c : cases) {
        auto player = std::make_unique<CDirectMusicPlayer>(c.setup);
        std::array<MidiPortInfo, kMidiPortSlots> ports{};
        EXPECT_FALSE(OpenMidiOutput(player, ports)) << c.what;
        // On failure the player passed by reference is reset to null.
        EXPECT_EQ(player, nullptr) << c.what;
    }
}

TEST(MidiOutput, TheSoftwareSynthesiserPortIsOpened)
{
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "needs the test sound server (scripts/with-test-env)";
    auto player = std::make_unique<CDirectMusicPlayer>(
        MidiOutputSetup{"/usr/share/sounds/sf2/TimGM6mb.sf2", std::vector<std::string>{"pulseaudio"}});
    std::array<MidiPortInfo, kMidiPortSlots> ports{};
    ASSERT_TRUE(OpenMidiOutput(player, ports));
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(ports[0].port, "pulseaudio");
    // A zero class marks a slot with no port.
    EXPECT_EQ(ports[1].portClass, 0u);  // nothing past the last port
}

}  // namespace
