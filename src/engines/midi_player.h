#pragma once

#include "engines/midi_song_file.h"

#include "engines/midi_key_shift.h"
#include "platform/result.h"

#include <fluidsynth/types.h>

#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

template <typename Unit>
class BasicKaraokeFile;

// Sixteen MIDI channel volume levels (0..100), one per channel, applied by the
// MIDI player when the melody switch is on. Filled from the settings.
extern std::array<int, 16> MidiChannelLevels;

// A channel level as it may be applied: clamped to 0..100.
int ClampMidiChannelLevel(int level);

// The synthesiser's gain at full volume. A General MIDI arrangement sums many
// voices: at gain 1 its peaks pass full scale and the output clips.
inline constexpr double kFullVolumeGain = 0.4;

// The synthesiser's gain for a master volume in hundredths of a decibel
// (-10000..0): kFullVolumeGain × 10^(level/2000), exactly 0 at -10000 and below.
double VolumeLevelToGain(long level);

// The General MIDI SoundFont to load: `folder`/default-GM.sf2 when present, else
// the first SoundFont file (.sf2, .sf3) there by name; empty when there is none.
std::filesystem::path FindGeneralMidiSoundFont(
    const std::filesystem::path& folder = "/usr/share/sounds/sf2");

// One output port, filled by CDirectMusicPlayer::GetPortInfo.
struct MidiPortInfo {
    char description[256];
    std::uint32_t flags;       // 0x4: software synthesiser
    std::uint32_t portClass;   // 1: output port
    std::uint32_t type;
    std::uint32_t maxAudioChannels;
    std::uint32_t maxVoices;
    std::uint32_t maxChannelGroups;
    std::uint32_t effectFlags;
    char port[32];             // the FluidSynth audio driver that plays it
};

inline constexpr std::uint32_t kMidiPortSoftwareSynth = 0x4;
inline constexpr std::uint32_t kMidiPortAudioPath = 0x400;
inline constexpr std::uint32_t kMidiPortClassOutput = 1;

// What the player is built over; the defaults are the system's own.
struct MidiOutputSetup {
    // The SoundFont; empty: FindGeneralMidiSoundFont().
    std::filesystem::path soundFont;
    // FluidSynth audio drivers offered as ports, in order, taken as given.
    // Unset: every audio output FluidSynth has that opens when tried at Init.
    std::optional<std::vector<std::string>> outputs;
};

// Plays MIDI karaoke songs through FluidSynth: one synthesiser, one audio
// output, one song at a time. Tempo, volume, key and channel levels follow the
// singer. Position and length are song time, converted through the song's own
// tempo map, the scale of its lyric times. User-interface thread only; the
// audio driver's thread renders under a lock that every change takes.
class CDirectMusicPlayer {
public:
    explicit CDirectMusicPlayer(MidiOutputSetup setup = {});
    ~CDirectMusicPlayer();
    CDirectMusicPlayer(const CDirectMusicPlayer&) = delete;
    CDirectMusicPlayer& operator=(const CDirectMusicPlayer&) = delete;

    // Stores the object that receives WM_MIDI_SONG_END; null: no event.
    void SetNotifyWindow(QObject* target);
    // Creates the synthesiser, loads the SoundFont and finds the audio outputs;
    // fails without a SoundFont or without an audio output.
    HRESULT Init(int audioPathFlag);
    // Fills `out` with port `index`; S_FALSE (and a zeroed record) past the last.
    HRESULT GetPortInfo(std::uint32_t index, MidiPortInfo* out) const;
    // Makes the port's audio output the one songs play through: it is opened
    // once to check it, then runs only while a song plays (from Play to Pause,
    // Stop or the song's end).
    HRESULT SelectPort(const MidiPortInfo* info);
    // Loads a song file in place of the current one; its start point is its beginning.
    HRESULT LoadMidiFile(const std::filesystem::path& path);
    // The same for a song already read and parsed (MidiSongFile::Read, done
    // off the user-interface thread): its result, or S_OK.
    HRESULT LoadSong(std::shared_ptr<const MidiSongFile> song);
    // Plays from the start point, opening the output; S_OK, or a failure with
    // the state unchanged (also when the output does not open).
    HRESULT Play();
    // Stops at once, silencing every note, and keeps the position as the start point.
    HRESULT Pause();
    // Stops at once and rewinds the start point to the beginning; returns 1.
    int Stop();
    // Song time in ms of what is being played; at the end of a playing song,
    // stops, posts WM_MIDI_SONG_END once and returns the length. 0 before Play.
    long GetPosition();
    // The song's length in ms, set by Play; 0 before it.
    int GetLengthMs() const { return lengthMs_; }
    // The song's length in ticks.
    HRESULT GetSegmentLength(std::int32_t* out) const;
    // The current tick of the song.
    HRESULT GetSeek(std::int32_t* out) const;
    // Song time at tick 0, in 100 ns units: always 0.
    HRESULT GetStartRefTime(std::int64_t* out) const;
    // Sets the tempo factor (1.0 as written; FluidSynth accepts 0.001..1000).
    HRESULT SetTempo(float factor);
    // Sets the master volume in hundredths of a decibel (-10000..0).
    HRESULT SetVolume(long level);
    // Sets the key in semitones for channels 1 to 15, the drum channel 10 excepted.
    void SetTranspose(int semitones);
    // Sends one MIDI channel message now; `time` is kept for the interface's sake.
    HRESULT SendMidiMessage(std::int32_t time, std::uint32_t pchannel, std::uint8_t status,
                            std::uint8_t data1, std::uint8_t data2);
    // Sets every channel's volume (controller 7) to its MidiChannelLevels value
    // when `useLevels` is non-zero, else to 100, and centres its pan; the levels
    // stay in force against the song's own volume messages.
    void ApplyChannelVolumes(int useLevels);
    // Drops the loaded song.
    void UnloadSegment();
    // Stops the output and frees the synthesiser.
    void Release();

    // 0 closed, 1 stopped, 2 paused, 3 playing.
    int state() const { return state_; }
    // The number carried by this player's events; new for each loaded song.
    std::uint64_t generation() const { return generation_; }
    // Renders `frames` of output into `left` and `right`, for a player without
    // an audio output (tests). Returns the frames rendered.
    int Render(float* left, float* right, int frames);
    // Whether the audio output is running now (only while a song plays).
    bool OutputRunning() const { return output_ != nullptr; }
    // The synthesiser, for inspection by tests; null before Init.
    fluid_synth_t* synth() const { return synth_; }

private:
    static int RenderCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]);
    static int SongEventCallback(void* data, fluid_midi_event_t* event);
    int HandleSongEvent(fluid_midi_event_t* event);
    int RenderLocked(int frames, float* left, float* right);
    void FindOutputs();
    bool StartAudioDriver();
    void DeletePlayerLocked();
    void SendPinnedVolumesLocked();
    void StopAudioDriver();
    void ForgetClosedOutputs();
    std::uint32_t CurrentTickLocked() const;

    // A running audio output: its driver, and whether it still plays the song.
    struct Output {
        CDirectMusicPlayer* player = nullptr;
        fluid_audio_driver_t* driver = nullptr;
        bool retired = false;   // under renderLock_: the driver renders silence until it is closed
    };

    MidiOutputSetup setup_;
    int state_ = 0;
    int audioPathFlag_ = 0;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::unique_ptr<Output> output_;
    // Outputs being closed on their own threads: closing one joins the
    // driver's thread, which the sound server may hold for seconds.
    std::vector<std::future<void>> closing_;
    fluid_player_t* player_ = nullptr;
    std::vector<std::string> outputs_;
    std::string selectedOutput_;  // the port's driver; empty until SelectPort

    // The loaded file: its bytes, and its reader for TickToMs.
    std::shared_ptr<const MidiSongFile> song_;
    bool loaded_ = false;
    std::uint32_t lengthTicks_ = 0;
    int lengthMs_ = 0;
    std::uint32_t startTick_ = 0;     // where the next Play starts
    std::uint32_t playStartTick_ = 0; // where the current player started
    // The tick GetPosition read last: what it gives while the render thread
    // holds the lock long (FluidSynth parses a song in its first period).
    std::uint32_t lastTick_ = 0;

    QPointer<QObject> notifyTarget_;
    std::uint64_t generation_ = 0;
    float tempo_ = 1.0f;
    double gain_ = 1.0;

    // Shared with the render thread: every access holds renderLock_.
    mutable std::mutex renderLock_;
    MidiKeyShift keyShift_;
    std::array<int, 16> pinnedVolume_{}; // controller 7 kept per channel; -1: the song's own
};
