#pragma once

#include "engines/cdg_player.h"

#include "control/lyric_sink.h"

#include <QString>

#include <filesystem>

// The karaoke screen as the song opener and the lyric feed drive it: the
// lyric feed operations, plus the titles, the display mode, the CD+G picture,
// the fonts for a code page, the status line, the number field, the
// next-song box, the score screen and the output rectangle. User-interface thread only.
class SongScreen : public LyricSink {
public:
    // The two intro lines: the song title and the artist.
    virtual void SetTitles(const QString& title, const QString& subtitle) = 0;
    virtual QString SongTitle() const = 0;
    // The song title alone (the artist line stays).
    virtual void SetSongTitle(const QString& title) = 0;
    // LyricDisplayMode: 0 none, 1 timed lyrics, 2 CD+G.
    virtual void SetDisplayMode(int mode) = 0;
    // 1: the sung text is revealed by a timed wipe (LRC lyrics).
    virtual void SetSmoothWipe(int on) = 0;
    // A fresh CD+G player plays `stream`, read from `path`; true when it
    // holds something to play.
    virtual bool LoadCdg(const std::filesystem::path& path, CdgStream stream) = 0;
    // Decodes the CD+G picture up to `centiseconds` of the song.
    virtual void UpdateCdg(unsigned centiseconds) = 0;
    // Fonts for the code-page choice (0..17).
    virtual void ApplyFontSettings(int codePageChoice) = 0;
    // The green status line, for about 3 s (31 characters at most).
    virtual void ShowStatusText(const QString& text) = 0;
    // The typed number back to "000000", its look-up result emptied.
    virtual void ResetNumber() = 0;
    // The next-song box on or off.
    virtual void SetShowNextSong(int on) = 0;
    // Whether the score screen is up.
    virtual bool ShowingScore() const = 0;
    // The score screen's two texts: the digits ("%02d") and the comment.
    virtual void SetScore(const QString& digits, const QString& comment) = 0;
    // 1 shows the score screen instead of everything else; 0 takes it down.
    virtual void SetScoreScreen(int on) = 0;
    // The picture's screen rectangle: the renderer scales to its size, the
    // video player places the picture and the lyrics layer covers it.
    virtual void SetOutputRect(int x, int y, int width, int height) = 0;
};
