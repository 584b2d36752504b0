#pragma once

#include "screen/program_state.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <variant>
#include <vector>

class CSetupSheet;
class Dialogs;
class Profile;
class QWidget;

// The karaoke screen's lyric style, as the setup sheet shows and edits it.
struct ScreenLyricStyle {
    QString fontFace;
    std::uint32_t maleColor = 0xEE0000;    // COLORREF
    std::uint32_t femaleColor = 0x1E1EFF;  // COLORREF
    std::uint32_t duetColor = 0xFF32FF;    // COLORREF
    int shadow = 1;                        // 0 or 1
};

// What the setup command reads from and changes in the running program. The
// main frame implements it over the karaoke screen, the players and the
// MIDI DVD reader.
class SetupTarget {
public:
    virtual ~SetupTarget() = default;

    // The karaoke screen's current face, colours and shadow flag.
    virtual ScreenLyricStyle ScreenStyle() const = 0;
    // The karaoke screen's lyric font face from now on.
    virtual void SetScreenFontName(const QString& face) = 0;
    // The karaoke screen's male, female and duet lyric colours (COLORREF).
    virtual void SetScreenColors(std::uint32_t male, std::uint32_t female, std::uint32_t duet) = 0;
    // Whether the CD+G player draws its preset colour in the video key colour.
    virtual void SetUseVideoMP3G(bool on) = 0;
    // Hands the MIDI DVD data file to the MIDI DVD reader, which picks its layout.
    virtual void DetectMidiDvdLayout(const std::filesystem::path& dataFile) = 0;
    // Applies the settings' "AudioTrack" to what plays.
    virtual void ApplyAudioTrack() = 0;
    // Applies the settings' "AudioChannel" to what plays.
    virtual void ApplyAudioChannel() = 0;
    // Applies a code-page choice (0..17) to the lyrics.
    virtual void ApplyCodePage(int codePageChoice) = 0;
    // Starts the background (video, camera or colour) again from the settings.
    virtual void RestartBackground() = 0;
};

// The font size the settings keep: the page allows 25..90, the screen 30..90.
int ClampSetupFontSize(int size);

// One setting of section "Setup" as the setup command writes it.
struct SetupProfileValue {
    QString key;
    std::variant<int, QString> value;
    bool operator==(const SetupProfileValue&) const = default;
};

// The settings the setup command writes after OK, in the order it writes them
// ("BackgroundVideo" is written apart, only when it changed).
std::vector<SetupProfileValue> SetupProfileValues(const AppSettings& settings, const ScreenLyricStyle& style);

// Why the background starts again after OK.
enum class BackgroundRestart {
    kNone,
    kNewFile,         // another background video file (compared case-sensitively)
    kSettingChanged,  // "Aspect" or "Background" changed
};
BackgroundRestart DecideBackgroundRestart(const QString& oldFile, const QString& newFile,
                                          bool aspectOrBackgroundChanged);

// The MIDI DVD data file in `folder` ("HOTDOG00.DAT" first); empty when
// there is none or the folder is empty.
std::filesystem::path MidiDvdIndexIn(const QString& folder);

// The setup command of the player window's button and menu: fills the setup
// sheet from the settings and the screen, runs it, and after OK saves the
// values to the settings and the profile and applies what takes effect at once.
class SetupCommand {
public:
    // Runs the sheet modally and gives its result (QDialog::Accepted on OK).
    using SheetRunner = std::function<int(CSetupSheet&)>;

    SetupCommand(AppSettings& settings, Profile& profile, Dialogs& dialogs, SetupTarget& target);

    // How the sheet runs; tests answer it without blocking.
    void SetSheetRunner(SheetRunner runner) { runner_ = std::move(runner); }

    // Shows the sheet over `owner`; true when the user confirmed it.
    bool OnSetup(QWidget* owner);

private:
    AppSettings& settings_;
    Profile& profile_;
    Dialogs& dialogs_;
    SetupTarget& target_;
    SheetRunner runner_;
};
