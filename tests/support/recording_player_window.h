/*
 * Stands in for the player window, storing what each call sets in a public field and noting most
 * calls in `calls`; SetTimes, SetSpeedText, SetAudioChannel, SetAudioTrack and SetMelodyState
 * change fields without a note. The volume, channel and track setters call back the handler a
 * controller registered, the channel and track ones only when asked to notify.
 */
#pragma once

#include "screen/player_window.h"
#include "screen/player_window_rules.h"
#include "screen/program_state.h"

#include <string>
#include <vector>

// A player window for controller tests: remembers what it shows, writes each
// call into `calls` ("SetPlayState(1)", "SetVolume(80)", ...), and hands the
// volume, channel and track back to their handlers as the real window does.
class RecordingPlayerWindow : public PlayerWindow {
public:
    void SetTitle(const QString& text) override
    {
        title = text;
        Note("SetTitle(" + text.toStdString() + ")");
    }
    void ResetPosition() override
    {
        elapsed = total = 0;
        // ResetPosition also puts back the window's starting title, so a test sees the title reset
        // together with the times.
        title = QStringLiteral("Xin Chọn Bài Hát");
        Note("ResetPosition");
    }
    void SetTimes(int elapsedMs, int totalMs) override
    {
        elapsed = elapsedMs;
        total = totalMs;
    }
    int ElapsedMs() const override { return elapsed; }
    int TotalMs() const override { return total; }
    void SetPlayState(int state) override
    {
        playState = state;
        Note("SetPlayState(" + std::to_string(state) + ")");
    }
    void UpdateMediaControls() override
    {
        ++mediaControlUpdates;
        // Without a PlayState pointer the controls keep their last value, while the count still
        // rises so a test can tell the call happened.
        if (play)
            controls = MediaControlsFor(play->playing, play->mediaKind);
        Note("UpdateMediaControls");
    }
    void SetSeekable(bool on) override
    {
        seekable = on;
        Note(on ? "SetSeekable(1)" : "SetSeekable(0)");
    }
    void SetSpeedText(double factor) override { speed = factor; }
    void SetVolume(int percent) override
    {
        volume = percent;
        Note("SetVolume(" + std::to_string(percent) + ")");
        // SetVolume always reaches the volume handler, unlike channel and track, which a caller
        // can set without notifying.
        if (volumeHandler)
            volumeHandler(percent);
    }
    void SetAudioChannel(int index, bool notify) override
    {
        channel = index;
        if (notify && channelHandler)
            channelHandler(index);
    }
    void SetAudioTrack(int index, bool notify) override
    {
        track = index;
        // The track handler gets the index plus one: SetAudioTrack(0, true) calls it with 1 while
        // `track` keeps 0.
        if (notify && trackHandler)
            trackHandler(index + 1);
    }
    void SetMelodyState(int state) override { melody = state; }
    void SetVolumeHandler(VolumeHandler handler) override { volumeHandler = std::move(handler); }
    void SetTrackHandler(TrackHandler handler) override { trackHandler = std::move(handler); }
    void SetChannelHandler(ChannelHandler handler) override { channelHandler = std::move(handler); }

    QString title;
    int elapsed = 0;
    int total = 0;
    // The play state the real window reads, when given; the controls it
    // would show since the last UpdateMediaControls.
    const PlayState* play = nullptr;
    MediaControls controls;
    int playState = 0;
    int mediaControlUpdates = 0;
    bool seekable = false;
    double speed = 0;
    // -1 marks volume, channel and track as never set, so a test can tell an unset value from 0.
    int volume = -1;
    int channel = -1;
    int track = -1;
    int melody = 0;
    std::vector<std::string> calls;
    VolumeHandler volumeHandler;
    TrackHandler trackHandler;
    ChannelHandler channelHandler;

private:
    void Note(std::string call) { calls.push_back(std::move(call)); }
};
