#pragma once

#include "engines/midi_player.h"
#include "platform/result.h"

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>

class QObject;

inline constexpr int kMidiPortSlots = 10;

// Port `index` into `out`; S_OK while there is such a port.
using MidiPortEnumerator = std::function<HRESULT(std::uint32_t index, MidiPortInfo* out)>;

// Records ports 0 to 9 into `ports`, stopping at the first index that does not
// answer S_OK, and returns the index of the first output port (class 1) that
// is a software synthesiser (flag 4), or -1 when none is.
int ChooseMidiPort(const MidiPortEnumerator& enumerate,
                   std::array<MidiPortInfo, kMidiPortSlots>& ports);

// What opening the MIDI output came to: Init's result, the ports seen and
// whether the chosen port was selected.
struct MidiOutputOpened {
    HRESULT init = E_FAIL;
    std::array<MidiPortInfo, kMidiPortSlots> ports{};
    bool selected = false;
};

// Opens the MIDI output of `player`: Init without an audio path, then the
// port choice and its selection. Any thread, while nothing else uses the player.
MidiOutputOpened OpenMidiOutputOf(CDirectMusicPlayer& player);

// Keeps the player when its output opened, else releases and drops it
// (null): MIDI songs cannot play in this run. `ports` takes the ports seen.
// True when the player stays.
bool KeepMidiOutput(std::unique_ptr<CDirectMusicPlayer>& player, const MidiOutputOpened& opened,
                    std::array<MidiPortInfo, kMidiPortSlots>& ports);

// OpenMidiOutputOf and KeepMidiOutput at once.
bool OpenMidiOutput(std::unique_ptr<CDirectMusicPlayer>& player,
                    std::array<MidiPortInfo, kMidiPortSlots>& ports);

// The MIDI output opened on a worker thread while the program starts: the
// SoundFont's load and FluidSynth's output, whose thread its opening and
// closing wait on, never hold the windows. Nothing else may touch the
// player between Begin and the answer.
class MidiInitInBackground {
public:
    ~MidiInitInBackground();
    // Opens `player`'s output on the worker and hands what came of it to
    // `done` on `receiver`'s thread; nothing for null. `receiver` lives until
    // Wait returned (a call posted to it once it is gone is dropped).
    void Begin(CDirectMusicPlayer* player, QObject* receiver,
               std::function<void(const MidiOutputOpened&)> done);
    // Waits for the worker: the player goes only after it (the program's end).
    void Wait();

private:
    std::future<void> init_;
};
