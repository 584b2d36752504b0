/*
 * Fake audio, video and MIDI engines that write each call as "<name>.<call>" into an optional
 * shared journal and keep just enough state for a controller to be driven through them.
 * FakeMediaEngine holds the transport that the audio and video fakes share. CreateGraph and then
 * Open must succeed before Run, Pause or Stop change the state, and Close sets the state back to 0
 * and drops the graph. The fields a test sets decide which steps fail and what position and
 * duration are reported, while the other fields show what the controller last applied.
 * FakeMidiEngine keeps its own smaller state and journals under "midi.".
 */
#pragma once

// Engines for controller tests: they keep the real engines' state rules,
// report the position a test sets, fail where a test says, and write every
// call into a shared journal ("audio.Run", "video.SetVolume(-625)", ...).

#include "engines/audio_engine.h"
#include "engines/midi_engine.h"
#include "engines/midi_song_file.h"
#include "engines/video_engine.h"
#include "engines/video_picture_sink.h"

#include <QRect>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using EngineJournal = std::vector<std::string>;

// The transport every fake shares.
template <typename Interface>
class FakeMediaEngine : public Interface {
public:
    // A null journal is allowed: Note then records nothing, so a test that only checks fields can
    // pass nullptr.
    FakeMediaEngine(std::string name, EngineJournal* journal)
        : name_(std::move(name)), journal_(journal)
    {
    }

    int GetState() const override { return state; }
    bool StartPending() const override { return startPending; }
    // A fake whose start is pending answers its pause and resume by event too.
    bool AnswersByEvent() const override { return startPending; }
    // Any state but 0 moves to 3 unless runFails is set. On failure the state stays as it was and
    // 0 is returned, and the call is journaled either way.
    int Run() override
    {
        Note("Run");
        if (state == 0 || runFails)
            return 0;
        state = 3;
        return 1;
    }
    // Follows the same rule as Run, but moves to 2 and fails on pauseFails.
    int Pause() override
    {
        Note("Pause");
        if (state == 0 || pauseFails)
            return 0;
        state = 2;
        return 1;
    }
    // Stop has no failure switch. It fails only in state 0 and moves to 1 otherwise.
    int Stop() override
    {
        Note("Stop");
        if (state == 0)
            return 0;
        state = 1;
        return 1;
    }
    // Close cannot fail and also drops the graph, so a later Open returns E_FAIL until CreateGraph
    // runs again.
    void Close() override
    {
        Note("Close");
        state = 0;
        graph = false;
    }
    // While the state is 0, position and duration read as 0 whatever the test set.
    long GetPosition() override { return state == 0 ? 0 : position; }
    long GetDuration() override { return state == 0 ? 0 : duration; }
    void Seek(std::int64_t to) override
    {
        Note("Seek(" + std::to_string(to) + ")");
        // The value is divided by 10000 before it is kept, so Seek(50000000) reads back as
        // position 5000.
        position = static_cast<long>(to / 10000);
    }
    void SetVolume(long level) override
    {
        Note("SetVolume(" + std::to_string(level) + ")");
        volume = level;
    }
    double ChangeRate(bool faster) override
    {
        Note(faster ? "Faster" : "Slower");
        // Reports 1.0 in any state but 0 and 0.0 otherwise, and leaves the rate field alone.
        return state == 0 ? 0.0 : 1.0;
    }
    void SetRate(double tempo) override
    {
        char text[32];
        // Two decimals keep the journal stable: SetRate(1.5) writes "Rate(1.50)".
        std::snprintf(text, sizeof text, "Rate(%.2f)", tempo);
        Note(text);
        rate = tempo;
    }
    void SetPitch(int semitones) override { Note("SetPitch(" + std::to_string(semitones) + ")"); }
    // Through SetChannel, the four channel calls journal and store 0, 1, 2 and 3 in this order.
    void SetStereo() override { SetChannel(0); }
    void SetLeftChannel() override { SetChannel(1); }
    void SetRightChannel() override { SetChannel(2); }
    void SetSwapChannels() override { SetChannel(3); }

    // What a test sets.
    long position = 0;
    long duration = 0;
    bool createFails = false;
    // Any value >= 0 counts as success and lets Open reach state 1. Open returns a negative value
    // as it is, without changing the state.
    HRESULT openResult = S_OK;
    bool pauseFails = false;
    bool runFails = false;
    // The start is asked for and its outcome comes later as an event, as do
    // its pauses' and resumes'.
    bool startPending = false;

    // What the controller did.
    int state = 0;
    bool graph = false;
    long volume = 1;  // 1: never set
    double rate = 0.0;  // 0: never set
    int channel = -1;
    int effectFilter = 0;

protected:
    void Note(const std::string& call)
    {
        if (journal_)
            journal_->push_back(name_ + "." + call);
    }
    // The state is reset to 0 first, so a new graph never inherits a transport state. graph is
    // true unless createFails is set.
    bool Create()
    {
        Note("CreateGraph");
        state = 0;
        graph = !createFails;
        return graph;
    }
    // E_FAIL is returned before openResult is looked at when there is no graph or the subclass
    // reports the media as not ready.
    HRESULT OpenAs(bool ok)
    {
        Note("Open");
        if (!graph || !ok)
            return E_FAIL;
        if (openResult >= 0)
            state = 1;
        return openResult;
    }
    void SetChannel(int mode)
    {
        Note("Channel(" + std::to_string(mode) + ")");
        channel = mode;
    }

private:
    std::string name_;
    // The fake does not own the journal, which must outlive it while calls are made.
    EngineJournal* journal_;
};

class FakeAudioEngine : public FakeMediaEngine<AudioEngine> {
public:
    explicit FakeAudioEngine(EngineJournal* journal = nullptr) : FakeMediaEngine("audio", journal) {}

    void SetEffectFilter(int use) override { effectFilter = use; }
    bool CreateGraph() override { return Create(); }
    void SetMediaPath(const std::filesystem::path& path) override
    {
        Note("SetMediaPath(" + path.filename().string() + ")");
        mediaPath = path;
    }
    // The window is stored before the check, so it is kept even when Open fails. Opening needs a
    // media path to have been set.
    HRESULT Open(QObject* window) override
    {
        eventWindow = window;
        return OpenAs(!mediaPath.empty());
    }
    bool NextAudioStream() override
    {
        Note("NextAudioStream");
        // A file with one audio stream has nothing to switch to.
        if (streamCount < 2)
            return false;
        // Flips between 0 and 1 on each successful switch, so two switches come back to the first
        // track.
        trackToggle ^= 1;
        return true;
    }
    int GetTrackToggle() const override { return trackToggle; }
    bool GetEvent(const EngineEvent& event, long* code, long* param1, long* param2) const override
    {
        // Only audio graph events are answered, and none in state 0. When false is returned, the
        // out-parameters are left untouched.
        if (event.type() != WM_AUDIO_GRAPH_EVENT || state == 0)
            return false;
        *code = event.code();
        *param1 = event.param1();
        *param2 = event.param2();
        return true;
    }

    std::filesystem::path mediaPath;
    QObject* eventWindow = nullptr;
    int streamCount = 1;
    int trackToggle = 0;
};

class FakeVideoEngine : public FakeMediaEngine<VideoEngine> {
public:
    explicit FakeVideoEngine(EngineJournal* journal = nullptr) : FakeMediaEngine("video", journal) {}

    void SetEffectFilter(int use) override { effectFilter = use; }
    void SetStretch(int value) override { stretch = value; }
    void SetBackgroundSource(int mode) override
    {
        Note("SetBackgroundSource(" + std::to_string(mode) + ")");
        backgroundSource = mode;
    }
    void SetMediaPath(const std::filesystem::path& path, int isBackground) override
    {
        Note("SetMediaPath(" + path.filename().string() + "," + std::to_string(isBackground) + ")");
        mediaPath = path;
        background = isBackground;
    }
    bool CreateGraph() override { return Create(); }
    HRESULT Open(VideoPictureSink* sink, const QRect* rect) override
    {
        picture = sink;
        // A null rect is recorded as an empty QRect.
        openRect = rect ? *rect : QRect();
        // With no media path set, opening still works when the background source is 1.
        return OpenAs(!mediaPath.empty() || backgroundSource == 1);
    }
    void SetVideoPosition(const QRect* rect) override
    {
        // A null rect leaves the last position in place.
        if (rect)
            videoPosition = *rect;
    }
    void Rewind() override
    {
        Note("Rewind");
        position = 0;
    }
    bool SelectDefaultAudioTrack(int track) override
    {
        Note("SelectDefaultAudioTrack(" + std::to_string(track) + ")");
        // Tracks count from 0 here but streams from 1. With streamCount 2, track 1 selects stream
        // 2, and track 2 falls back to stream 1.
        currentStream = track + 1 <= streamCount ? track + 1 : 1;
        return true;
    }
    void SelectAudioStream(int number) override { currentStream = number; }
    int GetAudioStreamCount() const override { return streamCount; }
    int GetCurrentAudioStream() const override { return currentStream; }
    bool GetEvent(const EngineEvent& event, long* code, long* param1, long* param2) const override
    {
        if (event.type() != WM_VIDEO_GRAPH_EVENT || state == 0)
            return false;
        *code = event.code();
        *param1 = event.param1();
        *param2 = event.param2();
        return true;
    }

    std::filesystem::path mediaPath;
    int background = -1;
    int backgroundSource = 0;
    int stretch = -1;
    VideoPictureSink* picture = nullptr;
    QRect openRect;
    QRect videoPosition;
    int streamCount = 1;
    int currentStream = 1;
};

// Has no graph or open step: loading alone is enough for Play to succeed.
class FakeMidiEngine : public MidiEngine {
public:
    explicit FakeMidiEngine(EngineJournal* journal = nullptr) : journal_(journal) {}

    int GetState() const override { return state; }
    std::uint64_t Generation() const override { return generation; }
    void SetNotifyWindow(QObject* target) override { notifyWindow = target; }
    HRESULT LoadMidiFile(const std::filesystem::path& path) override
    {
        Note("LoadMidiFile(" + path.filename().string() + ")");
        // A failing loadResult is returned without touching the state, path or generation. Each
        // successful load increases generation, so a test can tell loads apart.
        if (Failed(loadResult))
            return loadResult;
        loadedPath = path;
        state = 1;
        ++generation;
        return S_OK;
    }
    // What was read of the file does not matter to the fake: it loads as
    // LoadMidiFile would.
    HRESULT LoadSong(std::shared_ptr<const MidiSongFile> song) override
    {
        ++songsHandedOver;
        // A null song loads an empty path. The load succeeds, but Play then fails because
        // loadedPath is empty.
        return LoadMidiFile(song ? song->path : std::filesystem::path());
    }
    HRESULT Play() override
    {
        Note("Play");
        // Fails when playResult is a failure or no path was loaded, and the state stays as it was.
        if (Failed(playResult) || loadedPath.empty())
            return E_FAIL;
        state = 3;
        return S_OK;
    }
    // Pause and Stop always succeed, even before any load.
    HRESULT Pause() override
    {
        Note("Pause");
        state = 2;
        return S_OK;
    }
    int Stop() override
    {
        Note("Stop");
        state = 1;
        position = 0;
        return 1;
    }
    long GetPosition() override { return position; }
    int GetLengthMs() const override { return length; }
    HRESULT SetTempo(float factor) override
    {
        // to_string gives six decimals, which are cut to four characters, so SetTempo(1.5f) writes
        // "SetTempo(1.50)".
        Note("SetTempo(" + std::to_string(factor).substr(0, 4) + ")");
        tempo = factor;
        return S_OK;
    }
    HRESULT SetVolume(long level) override
    {
        Note("SetVolume(" + std::to_string(level) + ")");
        volume = level;
        return S_OK;
    }
    void SetTranspose(int semitones) override
    {
        Note("SetTranspose(" + std::to_string(semitones) + ")");
        transpose = semitones;
    }
    void ApplyChannelVolumes(int useLevels) override { channelLevels = useLevels; }

    HRESULT loadResult = S_OK;
    HRESULT playResult = S_OK;
    int songsHandedOver = 0;
    long position = 0;
    int length = 0;

    int state = 0;
    std::uint64_t generation = 0;
    std::filesystem::path loadedPath;
    QObject* notifyWindow = nullptr;
    float tempo = 1.0f;
    long volume = 1;
    int transpose = 0;
    int channelLevels = -1;

private:
    void Note(const std::string& call)
    {
        if (journal_)
            journal_->push_back("midi." + call);
    }
    EngineJournal* journal_;
};
