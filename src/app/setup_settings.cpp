/*
 * Reads the profile's "Setup" section, plus the zip password key, into the values the main frame
 * uses at creation. Small helpers fix the section name around the profile's integer and string
 * getters, so each key is read once with its fallback. ReadSettings calls the readers in a fixed
 * order and gathers their results into one SetupValues. Window positions come back as stored. MIDI
 * levels are clamped per channel. The zip password reaches ReadZipPassword as no value at all when
 * its key is missing.
 */
#include "app/setup_settings.h"

#include "engines/midi_player.h"
#include "platform/profile.h"
#include "songs/zip_password.h"

#include <optional>

namespace {

// Returns whatever the profile's integer getter gives for `key` in the setup section, with
// `defaultValue` as its fallback.
int Int(const Profile& profile, const char* key, int defaultValue)
{
    return profile.GetInt(QString::fromLatin1(kSetupSection), QString::fromLatin1(key), defaultValue);
}

// String keys have no per-key fallback: an absent one reads as an empty QString.
QString Text(const Profile& profile, const char* key)
{
    return profile.GetString(QString::fromLatin1(kSetupSection), QString::fromLatin1(key), QString());
}

// Colours are stored as plain integers: the default goes through int and the result back to
// uint32, a round trip that keeps the bit pattern, so a stored -1 comes back as 0xFFFFFFFF.
std::uint32_t ColorRef(const Profile& profile, const char* key, std::uint32_t defaultValue)
{
    return static_cast<std::uint32_t>(Int(profile, key, static_cast<int>(defaultValue)));
}

}  // namespace

WindowPositions ReadWindowPositions(const Profile& profile)
{
    // The fallbacks come from a default-constructed WindowPositions, so the struct's member
    // initialisers are the only place they are set.
    const WindowPositions defaults;
    WindowPositions read;
    read.playListShow = Int(profile, "PlayList_Show", defaults.playListShow);
    read.playListLeft = Int(profile, "PlayList_Left", defaults.playListLeft);
    read.playListTop = Int(profile, "PlayList_Top", defaults.playListTop);
    read.playerLeft = Int(profile, "Player_Left", defaults.playerLeft);
    read.playerTop = Int(profile, "Player_Top", defaults.playerTop);
    read.videoLeft = Int(profile, "Video_Left", defaults.videoLeft);
    read.videoTop = Int(profile, "Video_Top", defaults.videoTop);
    read.videoWidth = Int(profile, "Video_Width", defaults.videoWidth);
    read.videoHeight = Int(profile, "Video_Height", defaults.videoHeight);
    return read;
}

void ReadReservedListEnable(const Profile& profile, AppSettings& settings)
{
    // An absent key leaves the reserved list enabled.
    settings.ReservedListEnable = Int(profile, "ReservedListEnable", 1);
}

void ReadOtherSettings(const Profile& profile, AppSettings& settings, ScreenTextSettings& screen)
{
    settings.BackgroundVideo = Text(profile, "BackgroundVideo");
    settings.Background = Int(profile, "Background", 0);
    settings.Aspect = Int(profile, "Aspect", 0);
    settings.CodePage = Int(profile, "CodePage", 0);
    settings.AudioChannel = Int(profile, "AudioChannel", 0);
    settings.AudioTrack = Int(profile, "AudioTrack", 0);
    // The applied track starts equal to the stored one; OnAudioTrack later toggles only the
    // applied copy.
    settings.appliedAudioTrack = settings.AudioTrack;
    settings.UseOriginalVideo = Int(profile, "UseOriginalVideo", 1);
    settings.FullScreen = Int(profile, "FullScreen", 0);
    settings.UseVideoMP3G = Int(profile, "UseVideoMP3G", 1);
    settings.Custom1DVDLocation = Text(profile, "Custom1DVDLocation");
    // The keys are numbered from 1, the array from 0: "SongsLocation1" goes into index 0.
    settings.SongsLocation[0] = Text(profile, "SongsLocation1");
    settings.SongsLocation[1] = Text(profile, "SongsLocation2");
    settings.SongsLocation[2] = Text(profile, "SongsLocation3");
    // The lyric colours and shadow fall back to a default ScreenTextSettings, while the font name
    // falls back to empty and the video colour below to a literal.
    const ScreenTextSettings defaults;
    screen.DefaultFontName = Text(profile, "DefaultFontName");
    settings.BackGroundVideoColor = ColorRef(profile, "BackGroundVideoColor", 0xFF0000);
    screen.LyricColorMale = ColorRef(profile, "LyricColorMale", defaults.LyricColorMale);
    screen.LyricColorFemale = ColorRef(profile, "LyricColorFemale", defaults.LyricColorFemale);
    screen.LyricColorDuet = ColorRef(profile, "LyricColorDuet", defaults.LyricColorDuet);
    screen.HasShadow = Int(profile, "HasShadow", defaults.HasShadow);
    settings.DefaultFontSizeValue = Int(profile, "DefaultFontSizeValue", 70);
    settings.HasScore = Int(profile, "HasScore", 1);
}

std::array<int, 16> ReadMidiChannelLevels(const Profile& profile)
{
    std::array<int, 16> levels{};
    for (int channel = 1; channel <= 16; ++channel) {
        // When a channel's key is absent, channels 1 and 6 get 0 and every other channel gets 100;
        // a stored value still wins.
        const int absent = channel == 1 || channel == 6 ? 0 : 100;
        const QString key = QStringLiteral("MidiChannel%1").arg(channel);
        // Channel numbers run 1..16 and indexes 0..15, so "MidiChannel16" lands in levels[15].
        levels[channel - 1] = ClampMidiChannelLevel(
            profile.GetInt(QString::fromLatin1(kSetupSection), key, absent));
    }
    return levels;
}

std::string ReadZipPasswordSetting(const Profile& profile)
{
    const QString section = QString::fromLatin1(kZipPasswordSection);
    const QString key = QString::fromLatin1(kZipPasswordKey);
    std::optional<std::string> stored;
    // The Contains check tells a missing key from one stored empty: only a present key hands
    // ReadZipPassword a value, even an empty string.
    if (profile.Contains(section, key))
        stored = profile.GetString(section, key, QString()).toStdString();
    return ReadZipPassword(stored);
}

SetupValues ReadSettings(const Profile& profile)
{
    // Each reader fills its own members, so the order only sets the order in which keys are read
    // from the profile.
    SetupValues values;
    values.positions = ReadWindowPositions(profile);
    ReadReservedListEnable(profile, values.settings);
    ReadOtherSettings(profile, values.settings, values.screen);
    values.midiChannelLevels = ReadMidiChannelLevels(profile);
    values.zipPassword = ReadZipPasswordSetting(profile);
    return values;
}
