#pragma once

#include "platform/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>

class QObject;
struct MidiSongFile;

// The MIDI player as the playback controller drives it; MIDI keeps its own
// operations (loading, tempo factor, transpose, channel levels) and does not
// share MediaEngine's. Positions are song time in ms, the scale of the lyric
// times. User-interface thread only.
class MidiEngine {
public:
    virtual ~MidiEngine() = default;

    // PlayerState: 0 closed, 1 stopped, 2 paused, 3 playing.
    virtual int GetState() const = 0;
    // The number its WM_MIDI_SONG_END events carry; new for each loaded song.
    virtual std::uint64_t Generation() const = 0;
    // Where WM_MIDI_SONG_END goes; null: nowhere.
    virtual void SetNotifyWindow(QObject* target) = 0;
    // Loads a song file in place of the current one.
    virtual HRESULT LoadMidiFile(const std::filesystem::path& path) = 0;
    // The same for a song read and parsed off the user-interface thread
    // (MidiSongFile::Read): its read's or parse's failure, or S_OK.
    virtual HRESULT LoadSong(std::shared_ptr<const MidiSongFile> song) = 0;
    // Plays from the kept start point (the beginning after a load or Stop).
    virtual HRESULT Play() = 0;
    // Stops, keeping the position as the start point.
    virtual HRESULT Pause() = 0;
    // Stops and rewinds.
    virtual int Stop() = 0;
    // Song time in ms; at the end of a playing song it stops and posts
    // WM_MIDI_SONG_END once.
    virtual long GetPosition() = 0;
    // The song's length in ms, known from Play on.
    virtual int GetLengthMs() const = 0;
    // Tempo factor, 1.0 as written.
    virtual HRESULT SetTempo(float factor) = 0;
    // Master volume in hundredths of a decibel (-10000..0).
    virtual HRESULT SetVolume(long level) = 0;
    // Key in semitones (the drum channel keeps its notes).
    virtual void SetTranspose(int semitones) = 0;
    // Channel volumes from the channel levels (non-zero) or all 100 (0).
    virtual void ApplyChannelVolumes(int useLevels) = 0;
};
