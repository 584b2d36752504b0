#pragma once

#include "screen/karaoke_screen_state.h"

// What the lyric step hands the karaoke screen: the renderer's lyric feed
// operations. Texts are terminated UTF-16 as the lyric table holds them.
class LyricSink {
public:
    virtual ~LyricSink() = default;

    // Both lines, the sung text, the titles and the score digits emptied; line A sung next.
    virtual void ResetLyrics() = 0;
    // KaraokeScreenState (kScreenIdle, kScreenTitles, kScreenPlaying).
    virtual void SetState(int state) = 0;
    virtual int GetState() const = 0;
    // The line shown in advance, in the slot not being sung.
    virtual void SetNextLine(const char16_t* text) = 0;
    // The sung part of the current line starts again with `text`.
    virtual void SetSungText(const char16_t* text) = 0;
    // One more piece of the current line is sung.
    virtual void AppendSungText(const char16_t* text) = 0;
    // How long the current line's wipe lasts, in ms.
    virtual void SetLineDuration(int ms) = 0;
    // The line shown in advance becomes the line being sung.
    virtual void ToggleLineSelector() = 0;
};
