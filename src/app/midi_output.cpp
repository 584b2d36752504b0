/*
 * Opens a MIDI player's output: Init, then records up to kMidiPortSlots ports, picks the first
 * output port that is a software synthesiser and selects it. KeepMidiOutput then keeps the player
 * or releases and nulls it, by whether a port was selected. OpenMidiOutput runs both steps on the
 * calling thread. MidiInitInBackground runs only the opening on a std::async worker and posts the
 * result to `receiver`'s thread. Its Wait blocks on that worker; Begin and the destructor both
 * call it, so at most one worker exists at a time.
 */
#include "app/midi_output.h"

#include <QMetaObject>
#include <QObject>

int ChooseMidiPort(const MidiPortEnumerator& enumerate,
                   std::array<MidiPortInfo, kMidiPortSlots>& ports)
{
    // Stays -1 when no answering port qualifies. For example, ports 0 and 1 answer, but neither is
    // class output with the synth flag.
    int chosen = -1;
    for (int index = 0; index < kMidiPortSlots; ++index) {
        MidiPortInfo& port = ports[static_cast<std::size_t>(index)];
        // The loop stops at the first failing index, and later slots of `ports` keep whatever they
        // held before.
        if (enumerate(static_cast<std::uint32_t>(index), &port) != S_OK)
            break;
        // The `chosen < 0` test keeps the first match while the loop goes on recording every
        // answering port. For example, if ports 1 and 2 both match, the result is 1.
        if (chosen < 0 && port.portClass == kMidiPortClassOutput &&
            (port.flags & kMidiPortSoftwareSynth) != 0)
            chosen = index;
    }
    return chosen;
}

namespace {

void Drop(std::unique_ptr<CDirectMusicPlayer>& player)
{
    // The caller must pass a non-null player; KeepMidiOutput checks for null before it gets here.
    player->Release();
    player.reset();
}

}  // namespace

MidiOutputOpened OpenMidiOutputOf(CDirectMusicPlayer& player)
{
    MidiOutputOpened opened;
    opened.init = player.Init(0);
    // After a failed Init no port is enumerated: `ports` stays value-initialised and `selected`
    // stays false, so KeepMidiOutput drops the player.
    if (Failed(opened.init))
        return opened;
    const int chosen = ChooseMidiPort(
        [&player](std::uint32_t index, MidiPortInfo* out) { return player.GetPortInfo(index, out); },
        opened.ports);
    // Without a selected port nothing would sound: no port is no MIDI output.
    opened.selected = chosen >= 0 && Succeeded(player.SelectPort(&opened.ports[static_cast<std::size_t>(chosen)]));
    return opened;
}

bool KeepMidiOutput(std::unique_ptr<CDirectMusicPlayer>& player, const MidiOutputOpened& opened,
                    std::array<MidiPortInfo, kMidiPortSlots>& ports)
{
    if (!player)
        return false;
    // The ports are copied even when nothing was selected, so the caller still sees what was
    // enumerated.
    ports = opened.ports;
    if (!opened.selected) {
        Drop(player);
        return false;
    }
    return true;
}

bool OpenMidiOutput(std::unique_ptr<CDirectMusicPlayer>& player,
                    std::array<MidiPortInfo, kMidiPortSlots>& ports)
{
    if (!player)
        return false;
    return KeepMidiOutput(player, OpenMidiOutputOf(*player), ports);
}

MidiInitInBackground::~MidiInitInBackground()
{
    Wait();
}

void MidiInitInBackground::Begin(CDirectMusicPlayer* player, QObject* receiver,
                                 std::function<void(const MidiOutputOpened&)> done)
{
    // An earlier worker is joined first, so two workers never use a player at once.
    Wait();
    if (!player)
        return;
    // Only the raw pointer is captured, so the player must outlive the worker; that is the reason
    // Wait runs before the player goes.
    init_ = std::async(std::launch::async, [player, receiver, done = std::move(done)] {
        MidiOutputOpened opened = OpenMidiOutputOf(*player);
        // Posted: the receiver's thread takes it up from its event loop. The
        // receiver waits for this worker before it goes (Wait).
        QMetaObject::invokeMethod(receiver, [done, opened] { done(opened); }, Qt::QueuedConnection);
    });
}

void MidiInitInBackground::Wait()
{
    // get() also rethrows anything the worker threw. Afterwards the future is invalid, so a second
    // Wait returns at once.
    if (init_.valid())
        init_.get();
}
