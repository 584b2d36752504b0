#pragma once

#include "engines/midi_player.h"
#include "platform/result.h"

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>

inline constexpr int kMidiPortSlots = 10;

// Port `index` into `out`; S_OK while there is such a port.
using MidiPortEnumerator = std::function<HRESULT(std::uint32_t index, MidiPortInfo* out)>;

// Records ports 0 to 9 into `ports`, stopping at the first index that does not
// answer S_OK, and returns the index of the first output port (class 1) that
// is a software synthesiser (flag 4), or -1 when none is.
int ChooseMidiPort(const MidiPortEnumerator& enumerate,
                   std::array<MidiPortInfo, kMidiPortSlots>& ports);

// Opens the MIDI output: Init without an audio path, then the port choice and
// its selection. When Init fails or no port can be selected, the player is
// released and dropped (null): MIDI songs cannot play in this run. True when
// the player stays.
bool OpenMidiOutput(std::unique_ptr<CDirectMusicPlayer>& player,
                    std::array<MidiPortInfo, kMidiPortSlots>& ports);

// OpenMidiOutput after an Init that already ran with `initResult`.
bool FinishMidiOutput(std::unique_ptr<CDirectMusicPlayer>& player, HRESULT initResult,
                      std::array<MidiPortInfo, kMidiPortSlots>& ports);

// The player's Init (loading the SoundFont takes most of the start-up time)
// run on a worker thread while the windows are made. Nothing else may touch
// the player between Begin and Wait.
class MidiInitInBackground {
public:
    ~MidiInitInBackground();
    // Starts Init without an audio path on `player` (nothing for null).
    void Begin(CDirectMusicPlayer* player);
    // Waits for Init and gives its result; E_FAIL when none was begun.
    HRESULT Wait();

private:
    std::future<HRESULT> init_;
};
