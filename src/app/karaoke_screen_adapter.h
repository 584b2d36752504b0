#pragma once

#include "control/song_screen.h"

class CKaraokeScreen;
struct AppSettings;

// The karaoke screen renderer as the song opener and the lyric feed drive it.
class KaraokeScreenAdapter final : public SongScreen {
public:
    // `settings` gives "UseVideoMP3G" to each new CD+G player.
    KaraokeScreenAdapter(CKaraokeScreen& screen, const AppSettings& settings)
        : screen_(screen), settings_(settings)
    {
    }

    void ResetLyrics() override;
    void SetState(int state) override;
    int GetState() const override;
    void SetNextLine(const char16_t* text) override;
    void SetSungText(const char16_t* text) override;
    void AppendSungText(const char16_t* text) override;
    void SetLineDuration(int ms) override;
    void ToggleLineSelector() override;

    void SetTitles(const QString& title, const QString& subtitle) override;
    QString SongTitle() const override;
    void SetSongTitle(const QString& title) override;
    void SetDisplayMode(int mode) override;
    void SetSmoothWipe(int on) override;
    // A fresh CD+G player for each song: a file that cannot be read must not
    // bring back the last song's picture.
    bool LoadCdg(const std::filesystem::path& path, CdgStream stream) override;
    void UpdateCdg(unsigned centiseconds) override;
    void ApplyFontSettings(int codePageChoice) override;
    void ShowStatusText(const QString& text) override;
    void ResetNumber() override;
    void SetShowNextSong(int on) override;
    bool ShowingScore() const override;
    void SetScore(const QString& digits, const QString& comment) override;
    void SetScoreScreen(int on) override;
    void SetOutputRect(int x, int y, int width, int height) override;

private:
    CKaraokeScreen& screen_;
    const AppSettings& settings_;
};
