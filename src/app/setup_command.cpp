/*
 * Runs the setup sheet and applies its result. OnSetup fills the pages from the settings and from
 * the screen style, with the shadow read from the profile, then runs the sheet through `runner_`.
 * Only on OK does it copy the pages back into `settings_` in place, push the style to the target,
 * write every "Setup" value, resolve the MIDI DVD index, apply audio and code page, and restart
 * the background as DecideBackgroundRestart says. The apply steps read `settings_`, so they must
 * follow the copy back.
 */
#include "app/setup_command.h"

#include "platform/profile.h"
#include "setup/audio_setup_page.h"
#include "setup/display_setup.h"
#include "setup/midi_dvd_setup.h"
#include "setup/setup_sheet.h"
#include "setup/songs_location_page.h"
#include "songs/midi_dvd.h"

#include <QFile>

#include <algorithm>

namespace {

// The profile section that every key written here goes into.
const QString kSection = QStringLiteral("Setup");
// The sheet's caption; its "Ð" is U+00D0.
const QString kSheetCaption = QStringLiteral("Cài \u00D0ặt");

constexpr int kSmallestFontSize = 30;
constexpr int kLargestFontSize = 90;

// BackgroundVideo is shown on the page but not copied back by CopyPagesBack; OnSetup compares it
// itself after OK.
void FillPages(CSetupSheet& sheet, const AppSettings& settings, const ScreenLyricStyle& style)
{
    CDisplaySetup& display = sheet.displayPage();
    display.codePageIndex = settings.CodePage;
    display.fontSize = settings.DefaultFontSizeValue;
    display.fontFace = style.fontFace;
    display.maleColor = style.maleColor;
    display.femaleColor = style.femaleColor;
    display.duetColor = style.duetColor;
    display.shadow = style.shadow;
    display.scoring = settings.HasScore;

    CAudioSetupPage& audio = sheet.audioPage();
    audio.backgroundVideo = settings.BackgroundVideo;
    audio.keepAspect = settings.Aspect;
    audio.background = settings.Background;
    audio.solidColor = settings.BackGroundVideoColor;
    audio.fullScreen = settings.FullScreen;
    audio.useVideoMP3G = settings.UseVideoMP3G;
    audio.useOriginalVideo = settings.UseOriginalVideo;
    audio.audioChannel = settings.AudioChannel;
    audio.audioTrack = settings.AudioTrack;

    sheet.songsPage().folders = settings.SongsLocation;
    sheet.midiDvdPage().folder = settings.Custom1DVDLocation;
}

// Copies the pages into the settings and the style; true when "Aspect" or
// "Background" changed.
bool CopyPagesBack(const CSetupSheet& sheet, AppSettings& settings, ScreenLyricStyle& style)
{
    const CDisplaySetup& display = sheet.displayPage();
    settings.CodePage = display.codePageIndex;
    settings.DefaultFontSizeValue = ClampSetupFontSize(display.fontSize);
    style.fontFace = display.fontFace;
    style.maleColor = display.maleColor;
    style.femaleColor = display.femaleColor;
    style.duetColor = display.duetColor;
    style.shadow = display.shadow;
    settings.HasScore = display.scoring;

    const CAudioSetupPage& audio = sheet.audioPage();
    settings.UseVideoMP3G = audio.useVideoMP3G;
    settings.AudioTrack = audio.audioTrack;
    settings.UseOriginalVideo = audio.useOriginalVideo;
    settings.AudioChannel = audio.audioChannel;
    settings.BackGroundVideoColor = audio.solidColor;
    // Compared before the two assignments below, which would otherwise make it always false.
    const bool changed = settings.Aspect != audio.keepAspect || settings.Background != audio.background;
    settings.Aspect = audio.keepAspect;
    settings.Background = audio.background;
    settings.FullScreen = audio.fullScreen;

    settings.SongsLocation = sheet.songsPage().folders;
    settings.Custom1DVDLocation = sheet.midiDvdPage().folder;
    return changed;
}

void Write(Profile& profile, const SetupProfileValue& setting)
{
    // Integer values go through WriteInt and everything else through WriteString.
    if (const int* number = std::get_if<int>(&setting.value))
        profile.WriteInt(kSection, setting.key, *number);
    else
        profile.WriteString(kSection, setting.key, std::get<QString>(setting.value));
}

int ColorSetting(std::uint32_t color)
{
    // Keeps the low 24 bits; for example, 0x01EE0000 is written as 0xEE0000, which is 15597568.
    return static_cast<int>(color & 0xFFFFFF);
}

}  // namespace

int ClampSetupFontSize(int size)
{
    // For example, a page value of 25 is kept as 30, and 95 becomes 90.
    return std::clamp(size, kSmallestFontSize, kLargestFontSize);
}

std::vector<SetupProfileValue> SetupProfileValues(const AppSettings& settings, const ScreenLyricStyle& style)
{
    // The list order is the order the values are written in; every value is written on each OK,
    // changed or not.
    return {
        {QStringLiteral("Background"), settings.Background},
        {QStringLiteral("Aspect"), settings.Aspect},
        {QStringLiteral("FullScreen"), settings.FullScreen},
        {QStringLiteral("CodePage"), settings.CodePage},
        {QStringLiteral("AudioChannel"), settings.AudioChannel},
        {QStringLiteral("AudioTrack"), settings.AudioTrack},
        {QStringLiteral("UseVideoMP3G"), settings.UseVideoMP3G},
        {QStringLiteral("UseOriginalVideo"), settings.UseOriginalVideo},
        {QStringLiteral("DefaultFontName"), style.fontFace},
        {QStringLiteral("SongsLocation1"), settings.SongsLocation[0]},
        {QStringLiteral("SongsLocation2"), settings.SongsLocation[1]},
        {QStringLiteral("SongsLocation3"), settings.SongsLocation[2]},
        {QStringLiteral("Custom1DVDLocation"), settings.Custom1DVDLocation},
        {QStringLiteral("BackGroundVideoColor"), ColorSetting(settings.BackGroundVideoColor)},
        {QStringLiteral("LyricColorMale"), ColorSetting(style.maleColor)},
        {QStringLiteral("LyricColorFemale"), ColorSetting(style.femaleColor)},
        {QStringLiteral("LyricColorDuet"), ColorSetting(style.duetColor)},
        {QStringLiteral("HasShadow"), style.shadow},
        {QStringLiteral("HasScore"), settings.HasScore},
        {QStringLiteral("DefaultFontSizeValue"), settings.DefaultFontSizeValue},
    };
}

BackgroundRestart DecideBackgroundRestart(const QString& oldFile, const QString& newFile,
                                          bool aspectOrBackgroundChanged)
{
    // The comparison is case-sensitive, so "Video.mpg" after "video.mpg" counts as a new file. A
    // new file takes precedence over a changed setting.
    if (newFile.compare(oldFile, Qt::CaseSensitive) != 0)
        return BackgroundRestart::kNewFile;
    return aspectOrBackgroundChanged ? BackgroundRestart::kSettingChanged : BackgroundRestart::kNone;
}

std::filesystem::path MidiDvdIndexIn(const QString& folder)
{
    // An empty folder would search the working folder.
    if (folder.isEmpty())
        return {};
    // The folder is converted to the local 8-bit file-name encoding before the search.
    return FindMidiDvdDataFile(std::filesystem::path(QFile::encodeName(folder).toStdString()));
}

SetupCommand::SetupCommand(AppSettings& settings, Profile& profile, Dialogs& dialogs, SetupTarget& target)
    : settings_(settings),
      profile_(profile),
      dialogs_(dialogs),
      target_(target),
      runner_([](CSetupSheet& sheet) { return sheet.exec(); })
{
}

bool SetupCommand::OnSetup(QWidget* owner)
{
    // The sheet opens on its display page.
    CSetupSheet sheet(kSheetCaption, owner, CSetupSheet::kDisplayPage, dialogs_, profile_);
    ScreenLyricStyle style = target_.ScreenStyle();
    // The screen keeps its shadow until the next start: the sheet shows the
    // one saved last, so confirming it again does not undo that choice.
    style.shadow = profile_.GetInt(kSection, QStringLiteral("HasShadow"), style.shadow);
    FillPages(sheet, settings_, style);
    // On cancel the settings, profile and screen are left untouched.
    if (runner_(sheet) != QDialog::Accepted)
        return false;

    // From here on `settings_` holds the sheet's values, which the Apply calls below read.
    const bool aspectOrBackgroundChanged = CopyPagesBack(sheet, settings_, style);
    target_.SetScreenFontName(style.fontFace);
    target_.SetScreenColors(style.maleColor, style.femaleColor, style.duetColor);
    // The shadow takes effect at the next start, when "HasShadow" is read.
    target_.SetUseVideoMP3G(settings_.UseVideoMP3G != 0);

    for (const SetupProfileValue& setting : SetupProfileValues(settings_, style))
        Write(profile_, setting);

    const std::filesystem::path index = MidiDvdIndexIn(settings_.Custom1DVDLocation);
    // An empty index stores an empty path, so clearing the folder also clears the stored index
    // path.
    settings_.midiDvdIndexPath = QFile::decodeName(index.c_str());
    if (!index.empty())
        target_.DetectMidiDvdLayout(index);

    // These run after the copy back so they apply the new track, channel and code page.
    target_.ApplyAudioTrack();
    target_.ApplyAudioChannel();
    target_.ApplyCodePage(settings_.CodePage);
    const QString& chosenVideo = sheet.audioPage().backgroundVideo;
    // `settings_.BackgroundVideo` still holds the old file here, because CopyPagesBack leaves it
    // alone.
    switch (DecideBackgroundRestart(settings_.BackgroundVideo, chosenVideo, aspectOrBackgroundChanged)) {
    case BackgroundRestart::kNewFile:
        settings_.BackgroundVideo = chosenVideo;
        target_.RestartBackground();
        // "BackgroundVideo" is written only in this case, after the settings take the new file.
        profile_.WriteString(kSection, QStringLiteral("BackgroundVideo"), settings_.BackgroundVideo);
        break;
    case BackgroundRestart::kSettingChanged:
        // The same file restarts only because "Aspect" or "Background" changed; nothing more is
        // saved.
        target_.RestartBackground();
        break;
    case BackgroundRestart::kNone:
        break;
    }
    return true;
}
