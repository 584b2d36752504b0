/*
 * Plays MIDI songs through FluidSynth. Init builds the settings and synthesiser from a sound font
 * and finds outputs, LoadSong keeps a parsed song, and Play creates a fresh song player whose
 * events pass through HandleSongEvent for the key shift and pinned channel volumes. The
 * synthesiser, song player, key shift and pinned volumes are shared with the audio drivers' render
 * callbacks under renderLock_. Positions are counted in song ticks and turned into milliseconds by
 * the parsed song's TickToMs. The song's end is found when GetPosition is polled, which then stops
 * and posts the end event.
 */
#include "engines/midi_player.h"

#include "platform/engine_event.h"
#include "songs/karaoke_file.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

// Per-channel levels that ApplyChannelVolumes clamps to 0..100 and sends as controller 7 when
// asked to use them; channels 0 and 5 start at 0.
std::array<int, 16> MidiChannelLevels = {0, 100, 100, 100, 100, 0, 100, 100,
                                         100, 100, 100, 100, 100, 100, 100, 100};

namespace {

// Frames per audio period: about 11 ms at 44.1 kHz, short enough for the
// lyrics to stay in step, long enough not to wake the sound server too often.
constexpr int kPeriodFrames = 512;

// Any result other than FLUID_OK, FLUID_FAILED included, becomes E_FAIL.
HRESULT FromFluid(int result)
{
    return result == FLUID_OK ? S_OK : E_FAIL;
}

}  // namespace

int ClampMidiChannelLevel(int level)
{
    return std::clamp(level, 0, 100);
}

// Turns hundredths of a decibel into a linear gain scaled by kFullVolumeGain; 20 dB is a factor of
// ten in amplitude, hence level/2000 as the power of ten. Example: -2000 gives 0.1 of
// kFullVolumeGain and -600 about 0.5 of it; positive levels count as 0, and -10000 or below is
// silence.
double VolumeLevelToGain(long level)
{
    if (level <= -10000)
        return 0.0;
    return kFullVolumeGain * std::pow(10.0, std::min(level, 0L) / 2000.0);
}

// Prefers default-GM.sf2 in the folder; otherwise the smallest path among .sf2 and .sf3 files,
// with the extension in any case, or an empty path when there is none.
std::filesystem::path FindGeneralMidiSoundFont(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path standard = folder / "default-GM.sf2";
    if (std::filesystem::is_regular_file(standard, error))
        return standard;

    std::vector<std::filesystem::path> found;
    // A failed open or step sets error and ends the loop, keeping what was found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if ((extension == ".sf2" || extension == ".sf3") && it->is_regular_file(error))
            found.push_back(it->path());
    }
    if (found.empty())
        return {};
    // Taking the smallest path makes the choice independent of the order the directory lists its
    // entries.
    return *std::min_element(found.begin(), found.end());
}

CDirectMusicPlayer::CDirectMusicPlayer(MidiOutputSetup setup) : setup_(std::move(setup))
{
    // -1 marks a channel with no pinned volume, so the song's volume messages pass unchanged until
    // ApplyChannelVolumes pins one.
    pinnedVolume_.fill(-1);
}

CDirectMusicPlayer::~CDirectMusicPlayer()
{
    Release();
}

void CDirectMusicPlayer::SetNotifyWindow(QObject* target)
{
    notifyTarget_ = target;
}

// Does nothing when the synthesiser already exists. A missing font gives the ENOENT result; on any
// later failure Release tears down what was built, so Init can be tried again.
HRESULT CDirectMusicPlayer::Init(int audioPathFlag)
{
    if (synth_)
        return S_OK;

    const std::filesystem::path soundFont =
        setup_.soundFont.empty() ? FindGeneralMidiSoundFont() : setup_.soundFont;
    std::error_code error;
    if (soundFont.empty() || !std::filesystem::is_regular_file(soundFont, error))
        return ResultFromErrno(ENOENT);

    settings_ = new_fluid_settings();
    if (!settings_)
        return E_OUTOFMEMORY;
    // The player is replaced for every start; it must not reset the synthesiser on its own.
    fluid_settings_setint(settings_, "player.reset-synth", 0);
    fluid_settings_setint(settings_, "audio.period-size", kPeriodFrames);
    // A General MIDI font is over 100 MiB of samples; only those of the
    // instruments a song selects are read, when it selects them.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);

    HRESULT result = S_OK;
    synth_ = new_fluid_synth(settings_);
    if (!synth_)
        result = E_OUTOFMEMORY;
    else if (fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED)
        result = E_INVALID_FILE_FORMAT;
    if (Succeeded(result)) {
        // Until a song plays (Play resets the channels to their instruments)
        // the default instruments' samples need not be read.
        for (int channel = 0; channel < fluid_synth_count_midi_channels(synth_); ++channel)
            fluid_synth_unset_program(synth_, channel);
        fluid_synth_set_gain(synth_, static_cast<float>(gain_));
        FindOutputs();
        // With no output found Init fails and releases everything it built.
        if (outputs_.empty())
            result = E_FAIL;
    }
    if (Failed(result)) {
        Release();
        return result;
    }
    // Stored only once the synthesiser is fully set up.
    audioPathFlag_ = audioPathFlag;
    return S_OK;
}

HRESULT CDirectMusicPlayer::LoadMidiFile(const std::filesystem::path& path)
{
    return LoadSong(MidiSongFile::Read(path));
}

HRESULT CDirectMusicPlayer::LoadSong(std::shared_ptr<const MidiSongFile> song)
{
    // The current song goes first, so a failed load leaves nothing loaded.
    UnloadSegment();
    if (!song)
        return E_FAIL;
    // The read's or parse's own failure passes through; a missing parse without one gives E_FAIL.
    if (Failed(song->result) || !song->parsed)
        return Failed(song->result) ? song->result : E_FAIL;
    song_ = std::move(song);
    lengthTicks_ = song_->parsed->GetLastTempoTick();
    loaded_ = true;
    // Each successful load gets a new generation, so song-end events of an earlier song can be
    // told apart.
    generation_ = NextEngineGeneration();
    return S_OK;
}

// Each start gets a new FluidSynth player, set up fully (song bytes, tempo, seek to startTick_)
// before the old one is deleted; a failure returns before the old player and the synthesiser are
// touched.
HRESULT CDirectMusicPlayer::Play()
{
    if (!synth_ || !loaded_)
        return E_FAIL;
    if (!StartAudioDriver())
        return E_FAIL;

    {
        // The whole swap is under renderLock_, so a render block never sees a half-built player or
        // the reset synthesiser without its pinned volumes.
        std::lock_guard lock(renderLock_);
        fluid_player_t* player = new_fluid_player(synth_);
        if (!player)
            return E_OUTOFMEMORY;
        fluid_player_set_playback_callback(player, SongEventCallback, this);
        if (fluid_player_add_mem(player, song_->bytes.data(), song_->bytes.size()) != FLUID_OK ||
            fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, tempo_) != FLUID_OK ||
            (startTick_ > 0 && fluid_player_seek(player, static_cast<int>(startTick_)) != FLUID_OK)) {
            delete_fluid_player(player);
            return E_FAIL;
        }

        // A fresh start: what the last run left (notes, pedals, bends, programs)
        // goes; the song's own messages up to the start point are replayed by the
        // seek, and the channel levels in force are sent again.
        DeletePlayerLocked();
        fluid_synth_system_reset(synth_);
        // Notes cut by the reset must not keep their remembered shift.
        keyShift_.Reset();
        SendPinnedVolumesLocked();
        fluid_player_play(player);
        player_ = player;
        // lastTick_ is seeded so GetPosition reports the start point even when it cannot take the
        // lock.
        playStartTick_ = lastTick_ = startTick_;
    }

    // Measured from tick 0's time, the same base GetPosition uses.
    lengthMs_ = static_cast<int>(song_->parsed->TickToMs(lengthTicks_) - song_->parsed->TickToMs(0));
    state_ = 3;
    return S_OK;
}

HRESULT CDirectMusicPlayer::Pause()
{
    {
        std::lock_guard lock(renderLock_);
        // Without a player nothing changes, the state included.
        if (!player_)
            return S_OK;
        const std::uint32_t tick = CurrentTickLocked();
        fluid_player_stop(player_);
        fluid_synth_all_sounds_off(synth_, -1);
        // Once the notes are cut, no later note-off should look up their old shift.
        keyShift_.Reset();
        // The next Play seeks back to this tick.
        startTick_ = lastTick_ = tick;
        state_ = 2;
    }
    // The driver stops after the lock is released, as in Release, since the drivers' render
    // callbacks take renderLock_.
    StopAudioDriver();
    return S_OK;
}

// Rewinds to tick 0 and reports 1 even when there was no synthesiser or player.
int CDirectMusicPlayer::Stop()
{
    {
        std::lock_guard lock(renderLock_);
        DeletePlayerLocked();
        if (synth_)
            fluid_synth_all_sounds_off(synth_, -1);
        keyShift_.Reset();
        startTick_ = lastTick_ = 0;
    }
    StopAudioDriver();
    state_ = 1;
    return 1;
}

// Without a player the position is the kept start point. Example: a player started at tick 960
// that still reads 0 gives 960.
std::uint32_t CDirectMusicPlayer::CurrentTickLocked() const
{
    if (!player_)
        return startTick_;
    // A new player reads 0 until its first block has done the seek to its start.
    const int tick = fluid_player_get_current_tick(player_);
    return std::max(static_cast<std::uint32_t>(std::max(tick, 0)), playStartTick_);
}

long CDirectMusicPlayer::GetPosition()
{
    if (!loaded_)
        return 0;
    // Never waits on the render thread: FluidSynth reads a whole song in
    // the period it starts it (a large file takes a good part of a second),
    // and the user-interface thread asks every tick.
    std::uint32_t tick = lastTick_;
    bool finished = false;
    // While the render thread holds the lock, the last known tick is reused.
    if (std::unique_lock lock(renderLock_, std::try_to_lock); lock.owns_lock()) {
        tick = lastTick_ = CurrentTickLocked();
        finished = player_ && fluid_player_get_status(player_) == FLUID_PLAYER_DONE;
    }
    // The end is reached by tick or by the player reporting done; Stop sets state_ to 1, so the
    // event is posted once per run, carrying this song's generation.
    if (state_ == 3 && (tick >= lengthTicks_ || finished)) {
        Stop();
        PostEngineEvent(notifyTarget_, WM_MIDI_SONG_END, generation_);
        // The full length, not the rewound position.
        return lengthMs_;
    }
    return static_cast<long>(song_->parsed->TickToMs(tick) - song_->parsed->TickToMs(0));
}

// The length in ticks, not milliseconds.
HRESULT CDirectMusicPlayer::GetSegmentLength(std::int32_t* out) const
{
    if (!out)
        return E_INVALIDARG;
    if (!loaded_)
        return E_FAIL;
    *out = static_cast<std::int32_t>(lengthTicks_);
    return S_OK;
}

HRESULT CDirectMusicPlayer::GetSeek(std::int32_t* out) const
{
    if (!out)
        return E_INVALIDARG;
    // Unlike GetPosition, this waits for renderLock_.
    std::lock_guard lock(renderLock_);
    *out = loaded_ ? static_cast<std::int32_t>(CurrentTickLocked()) : 0;
    return S_OK;
}

HRESULT CDirectMusicPlayer::GetStartRefTime(std::int64_t* out) const
{
    if (out)
        *out = 0;
    return S_OK;
}

// The factor is kept for the next Play even when no player runs.
HRESULT CDirectMusicPlayer::SetTempo(float factor)
{
    // FluidSynth's own bounds of the tempo factor.
    if (!(factor >= 0.001f && factor <= 1000.0f))
        return E_INVALIDARG;
    tempo_ = factor;
    std::lock_guard lock(renderLock_);
    if (player_)
        return FromFluid(fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, factor));
    return S_OK;
}

HRESULT CDirectMusicPlayer::SetVolume(long level)
{
    // gain_ is kept so that a synthesiser built later by Init starts at this volume.
    gain_ = VolumeLevelToGain(level);
    if (synth_)
        fluid_synth_set_gain(synth_, static_cast<float>(gain_));
    return S_OK;
}

void CDirectMusicPlayer::SetTranspose(int semitones)
{
    // HandleSongEvent reads the key on the render thread; notes already sounding keep their old
    // shift.
    std::lock_guard lock(renderLock_);
    keyShift_.SetKey(semitones);
}

// Sends one channel message straight to the synthesiser, past the key shift and the pinned
// volumes; the time is ignored and both data bytes are masked to 7 bits.
HRESULT CDirectMusicPlayer::SendMidiMessage(std::int32_t /*time*/, std::uint32_t pchannel,
                                            std::uint8_t status, std::uint8_t data1,
                                            std::uint8_t data2)
{
    if (!synth_)
        return E_FAIL;
    if (pchannel > 15)
        return E_INVALIDARG;
    const int channel = static_cast<int>(pchannel);
    const int first = data1 & 0x7F;
    const int second = data2 & 0x7F;

    std::lock_guard lock(renderLock_);
    switch (status & 0xF0) {
    case 0x80:
        return FromFluid(fluid_synth_noteoff(synth_, channel, first));
    case 0x90:
        // A note-on with velocity 0 is a note-off, as MIDI defines it.
        return FromFluid(second == 0 ? fluid_synth_noteoff(synth_, channel, first)
                                     : fluid_synth_noteon(synth_, channel, first, second));
    case 0xA0:
        return FromFluid(fluid_synth_key_pressure(synth_, channel, first, second));
    case 0xB0:
        return FromFluid(fluid_synth_cc(synth_, channel, first, second));
    case 0xC0:
        return FromFluid(fluid_synth_program_change(synth_, channel, first));
    case 0xD0:
        return FromFluid(fluid_synth_channel_pressure(synth_, channel, first));
    case 0xE0:
        // Joins the two 7-bit bytes, low first: 0x00 and 0x40 give 8192, the centre.
        return FromFluid(fluid_synth_pitch_bend(synth_, channel, first | (second << 7)));
    default:
        return E_INVALIDARG;
    }
}

// Pins each level before sending it, so the song's own volume messages and the resets in Play are
// overridden with it; pan is centred at 64. With useLevels 0 every channel is pinned at 100.
void CDirectMusicPlayer::ApplyChannelVolumes(int useLevels)
{
    for (int channel = 0; channel < 16; ++channel) {
        const int level = useLevels ? ClampMidiChannelLevel(MidiChannelLevels[channel]) : 100;
        {
            std::lock_guard lock(renderLock_);
            pinnedVolume_[channel] = level;
        }
        SendMidiMessage(10, channel, 0xB0, 7, static_cast<std::uint8_t>(level));
        SendMidiMessage(20, channel, 0xB0, 10, 64);
    }
}

// Forgets the song and its positions but keeps the synthesiser and its font.
void CDirectMusicPlayer::UnloadSegment()
{
    {
        std::lock_guard lock(renderLock_);
        if (player_) {
            DeletePlayerLocked();
            fluid_synth_all_sounds_off(synth_, -1);
        }
    }
    StopAudioDriver();
    song_.reset();
    loaded_ = false;
    lengthTicks_ = 0;
    lengthMs_ = 0;
    startTick_ = 0;
    playStartTick_ = 0;
    lastTick_ = 0;
}

void CDirectMusicPlayer::Release()
{
    // The drivers' threads are joined first, without the lock they may be
    // waiting for: their callbacks reach this player until they are closed.
    StopAudioDriver();
    // Pending closings are waited for before the synthesiser their callbacks may still reach is
    // deleted.
    for (std::future<void>& closing : closing_)
        closing.wait();
    closing_.clear();
    {
        std::lock_guard lock(renderLock_);
        DeletePlayerLocked();
    }
    // The synthesiser goes before the settings it was built from.
    if (synth_) {
        delete_fluid_synth(synth_);
        synth_ = nullptr;
    }
    if (settings_) {
        delete_fluid_settings(settings_);
        settings_ = nullptr;
    }
    outputs_.clear();
    selectedOutput_.clear();
}

// The caller holds renderLock_, so no render block is using the player while it is deleted.
void CDirectMusicPlayer::DeletePlayerLocked()
{
    if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }
}

// Channels still at -1 keep whatever volume the song or the reset gave them.
void CDirectMusicPlayer::SendPinnedVolumesLocked()
{
    for (int channel = 0; channel < 16; ++channel) {
        if (pinnedVolume_[channel] >= 0)
            fluid_synth_cc(synth_, channel, 7, pinnedVolume_[channel]);
    }
}

// One block under the lock; the song player's events, and so HandleSongEvent, run inside it.
int CDirectMusicPlayer::Render(float* left, float* right, int frames)
{
    std::lock_guard lock(renderLock_);
    return RenderLocked(frames, left, right);
}

int CDirectMusicPlayer::RenderLocked(int frames, float* left, float* right)
{
    if (frames <= 0)
        return 0;
    // fluid_synth_process adds into the buffers, so they start at zero; without a synthesiser this
    // leaves silence.
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    if (!synth_)
        return 0;
    // Dry sound and both effects are mixed into the one stereo pair.
    float* dry[2] = {left, right};
    float* effects[2] = {left, right};
    fluid_synth_process(synth_, frames, 2, effects, 2, dry);
    return frames;
}

// Driver callback with an Output as data: outputs beyond the first two are zeroed, fewer than two
// fail, and a retired output writes silence without touching the synthesiser.
int CDirectMusicPlayer::RenderCallback(void* data, int len, int /*nfx*/, float* /*fx*/[], int nout,
                                       float* out[])
{
    auto* output = static_cast<Output*>(data);
    for (int i = 2; i < nout; ++i)
        std::fill(out[i], out[i] + len, 0.0f);
    if (nout < 2)
        return FLUID_FAILED;
    CDirectMusicPlayer* self = output->player;
    std::lock_guard lock(self->renderLock_);
    // Checked under the lock, so the synthesiser is never rendered once the output has been
    // retired.
    if (output->retired) {
        std::fill(out[0], out[0] + len, 0.0f);
        std::fill(out[1], out[1] + len, 0.0f);
        return FLUID_OK;
    }
    self->RenderLocked(len, out[0], out[1]);
    return FLUID_OK;
}

int CDirectMusicPlayer::SongEventCallback(void* data, fluid_midi_event_t* event)
{
    // Static trampoline: data is the player given to fluid_player_set_playback_callback in Play.
    return static_cast<CDirectMusicPlayer*>(data)->HandleSongEvent(event);
}

// Runs inside fluid_synth_process, so under renderLock_. The song's own event is
// never changed: the player replays it after a seek.
int CDirectMusicPlayer::HandleSongEvent(fluid_midi_event_t* event)
{
    const int channel = fluid_midi_event_get_channel(event);
    switch (fluid_midi_event_get_type(event)) {
    case 0x90:
        // Velocity 0 falls through to the note-off path.
        if (fluid_midi_event_get_velocity(event) > 0) {
            const int note = keyShift_.NoteOn(channel, fluid_midi_event_get_key(event));
            // A dropped note still returns FLUID_OK, so playback goes on.
            return note < 0 ? FLUID_OK
                            : fluid_synth_noteon(synth_, channel, note,
                                                 fluid_midi_event_get_velocity(event));
        }
        [[fallthrough]];
    case 0x80: {
        // Looks up the note this one started as, so a key change between on and off still releases
        // it.
        const int note = keyShift_.Sounding(channel, fluid_midi_event_get_key(event));
        return note < 0 ? FLUID_OK : fluid_synth_noteoff(synth_, channel, note);
    }
    case 0xA0: {
        const int note = keyShift_.Sounding(channel, fluid_midi_event_get_key(event));
        return note < 0 ? FLUID_OK
                        : fluid_synth_key_pressure(synth_, channel, note,
                                                   fluid_midi_event_get_value(event));
    }
    case 0xB0:
        // On a pinned channel the song's volume is replaced by the pinned level.
        if (fluid_midi_event_get_control(event) == 7 && channel >= 0 && channel < 16 &&
            pinnedVolume_[channel] >= 0)
            return fluid_synth_cc(synth_, channel, 7, pinnedVolume_[channel]);
        break;
    case 0xF0: {
        // A system exclusive reset (GM System On) sets every volume back to 100.
        const int result = fluid_synth_handle_midi_event(synth_, event);
        SendPinnedVolumesLocked();
        return result;
    }
    default:
        break;
    }
    // Everything else, volume on unpinned channels included, reaches the synthesiser unchanged.
    return fluid_synth_handle_midi_event(synth_, event);
}
