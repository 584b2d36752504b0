#include "app/midi_output.h"

int ChooseMidiPort(const MidiPortEnumerator& enumerate,
                   std::array<MidiPortInfo, kMidiPortSlots>& ports)
{
    int chosen = -1;
    for (int index = 0; index < kMidiPortSlots; ++index) {
        MidiPortInfo& port = ports[static_cast<std::size_t>(index)];
        if (enumerate(static_cast<std::uint32_t>(index), &port) != S_OK)
            break;
        if (chosen < 0 && port.portClass == kMidiPortClassOutput &&
            (port.flags & kMidiPortSoftwareSynth) != 0)
            chosen = index;
    }
    return chosen;
}

namespace {

void Drop(std::unique_ptr<CDirectMusicPlayer>& player)
{
    player->Release();
    player.reset();
}

}  // namespace

bool OpenMidiOutput(std::unique_ptr<CDirectMusicPlayer>& player,
                    std::array<MidiPortInfo, kMidiPortSlots>& ports)
{
    return FinishMidiOutput(player, player ? player->Init(0) : E_FAIL, ports);
}

bool FinishMidiOutput(std::unique_ptr<CDirectMusicPlayer>& player, HRESULT initResult,
                      std::array<MidiPortInfo, kMidiPortSlots>& ports)
{
    if (!player)
        return false;
    if (Failed(initResult)) {
        Drop(player);
        return false;
    }
    CDirectMusicPlayer& midi = *player;
    const int chosen = ChooseMidiPort(
        [&midi](std::uint32_t index, MidiPortInfo* out) { return midi.GetPortInfo(index, out); },
        ports);
    // Without a selected port nothing would sound: no port is no MIDI output.
    if (chosen < 0 || Failed(midi.SelectPort(&ports[static_cast<std::size_t>(chosen)]))) {
        Drop(player);
        return false;
    }
    return true;
}

MidiInitInBackground::~MidiInitInBackground()
{
    Wait();
}

void MidiInitInBackground::Begin(CDirectMusicPlayer* player)
{
    Wait();
    if (player)
        init_ = std::async(std::launch::async, [player] { return player->Init(0); });
}

HRESULT MidiInitInBackground::Wait()
{
    if (!init_.valid())
        return E_FAIL;
    return init_.get();
}
