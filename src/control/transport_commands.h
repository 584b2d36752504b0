#pragma once

#include <QString>

class SongOpener;
class SoundRouting;
struct PlaybackContext;

// The key shift the commands allow, in semitones either way: an octave.
inline constexpr int kMaxCommandKeyShift = 12;
// The MIDI tempo in steps of 0.05 from 1.0: 0.5 to 2.0.
inline constexpr int kSlowestMidiTempoStep = -10;
inline constexpr int kFastestMidiTempoStep = 20;

// The status line's words for the audio channels of CycleAudioChannel.
inline constexpr char16_t kStatusLeftChannel[] = u"Left Audio Channel";
inline constexpr char16_t kStatusRightChannel[] = u"Right Audio Channel";
inline constexpr char16_t kStatusBothChannels[] = u"Both Audio Channel";

// The MIDI tempo one step faster or slower than `tempo`, counted in whole
// steps of 0.05 and held within 0.5..2.0, so repeated steps never drift.
float StepMidiTempo(float tempo, bool faster);
// `semitones` held within -kMaxCommandKeyShift..kMaxCommandKeyShift.
int ClampCommandKeyShift(int semitones);
// "Audio Track %d" with `number`.
QString AudioTrackText(int number);

// The singer's playback commands on the player of the current media kind:
// pause and resume, stop, seek, volume, tempo, key, audio channel and
// track, the melody switch of MIDI songs and the background switch. The keys
// and the player window call them; each does nothing when the player it
// needs does not exist. The applause after a song (kind 4) takes the volume,
// pause, resume and stop (which ends it); tempo, key and track do nothing
// during it or during a Flash movie (kind 5). User-interface thread only.
class TransportCommands {
public:
    TransportCommands(PlaybackContext& context, SongOpener& opener, SoundRouting& sound)
        : context_(context), opener_(opener), sound_(sound)
    {
    }

    // Continues the paused song from where it stood.
    void ResumePlayback();
    // Halts the song where it stands (only while it plays).
    void PausePlayback();
    // Stops the song; video and Flash songs give way to the background
    // video (kind 1), a MIDI song keeps kind 2, the applause ends (kind 1).
    void OnStop();
    // Moves a video song to `ms` from its start.
    void SeekVideo(int ms);

    // Volume one up or down within 0..100, shown on the player window, which
    // hands it back to SetVolume.
    void OnVolumeUp();
    void OnVolumeDown();
    // Stores the volume (0..100) and gives its level to the engine of the kind.
    void SetVolume(int percent);

    // Tempo one step faster or slower (0.5..2.0 in steps of 0.05).
    void OnTempoUp();
    void OnTempoDown();
    // Key one semitone up or down, within -12..+12.
    void OnKeyShiftUp();
    void OnKeyShiftDown();

    // AudioChannel 1 / 2 / 0, taken by the audio and video players.
    void SetAudioChannelLeft();
    void SetAudioChannelRight();
    void SetAudioChannelBoth();
    // Both players take the current AudioChannel.
    void ApplyAudioChannel();
    // Both, left, right, both...: the next channel, named on the status line.
    void CycleAudioChannel();
    // The video player takes the karaoke or music track of AudioTrack.
    void ApplyAudioTrack();
    // Ctrl+F12: the next audio stream of an audio song, the melody of a MIDI
    // song, the other track of a video with two, else the next channel.
    void OnAudioTrack();
    // The melody of MIDI songs on or off (the MIDI channel levels).
    void ToggleMelody();
    // Ctrl+F11: the background between video and camera, restarted behind
    // audio and MIDI songs.
    void OnToggleBackground();

    // Ends the applause after a song: it stops, its score goes, and the
    // program is back at kind 1 with the background video.
    void StopApplause();

private:
    void ShowVolume(int percent);
    void StepTempo(bool faster);
    void ShiftKey(int delta);
    void SetAudioChannel(int channel);
    void ShowStatus(const QString& text);

    PlaybackContext& context_;
    SongOpener& opener_;
    SoundRouting& sound_;
};
