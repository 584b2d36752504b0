#pragma once

#include "screen/program_state.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>

class Profile;

// The settings of section "Setup" as the main frame reads them at creation,
// each key with the value it takes when absent or not a number.

inline constexpr char kSetupSection[] = "Setup";

// Where the windows start: handed to them before they are made, never kept
// in the application's settings. The defaults put the player (416 x 181) at
// the top left with the reserved list under it, the play list (416 x 480)
// beside them and the video window (408 x 346) beside the play list, one
// pixel apart as the play list is from the player: nothing covers the queue
// and its mode strip, and all of it fits on a 1366 x 768 screen.
struct WindowPositions {
    int playListShow = 5;  // the play-list window's show command: 0 hidden
    int playListLeft = 417;
    int playListTop = 0;
    int playerLeft = 0;
    int playerTop = 0;
    int videoLeft = 834;
    int videoTop = 0;
    int videoWidth = 408;
    int videoHeight = 346;

    friend bool operator==(const WindowPositions&, const WindowPositions&) = default;
};

// The karaoke screen's lyric font and colours (COLORREF 0x00BBGGRR).
struct ScreenTextSettings {
    QString DefaultFontName;
    std::uint32_t LyricColorMale = 0xEE0000;
    std::uint32_t LyricColorFemale = 0x1E1EFF;
    std::uint32_t LyricColorDuet = 0xFF32FF;
    int HasShadow = 1;

    friend bool operator==(const ScreenTextSettings&, const ScreenTextSettings&) = default;
};

// "PlayList_Show" .. "Video_Height", as stored (not yet clamped).
WindowPositions ReadWindowPositions(const Profile& profile);

// "ReservedListEnable" into `settings`.
void ReadReservedListEnable(const Profile& profile, AppSettings& settings);

// "BackgroundVideo" .. "HasScore" in their order: the application's members
// into `settings` (the applied audio track follows "AudioTrack"), the lyric
// font and colours into `screen`.
void ReadOtherSettings(const Profile& profile, AppSettings& settings, ScreenTextSettings& screen);

// "MidiChannel1" .. "MidiChannel16", each clamped to 0..100; absent ones are
// 0 for channels 1 and 6 and 100 for the others.
std::array<int, 16> ReadMidiChannelLevels(const Profile& profile);

// The 8-bit zip password from "ZipPassword" ("qevi" when absent).
std::string ReadZipPasswordSetting(const Profile& profile);

// Everything at once, in the order the main frame reads it.
struct SetupValues {
    WindowPositions positions;
    AppSettings settings;
    ScreenTextSettings screen;
    std::array<int, 16> midiChannelLevels{};
    std::string zipPassword;
};
SetupValues ReadSettings(const Profile& profile);
