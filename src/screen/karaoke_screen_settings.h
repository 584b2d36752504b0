#pragma once

// The few program settings the karaoke screen reads at each frame, and the one
// it writes back (the clamped lyric font size), as a small view so the screen
// needs neither the application object nor a profile.

#include "screen/program_state.h"

#include <cstdint>

class KaraokeScreenSettings {
public:
    virtual ~KaraokeScreenSettings() = default;

    virtual int MediaKind() const = 0;                      // MediaKind 1..5
    virtual int Background() const = 0;                     // 0 video, 1 camera, 2 solid colour
    virtual std::uint32_t BackGroundVideoColor() const = 0; // COLORREF of the solid background
    virtual int ReservedListEnable() const = 0;             // songs are picked by typed number
    virtual int DefaultFontSizeValue() const = 0;           // lyric font size, points
    // Stores the lyric font size (points) in the program's settings, not in the profile.
    virtual void SetDefaultFontSizeValue(int points) = 0;
};

// The view over the program's own state structs.
class ProgramScreenSettings final : public KaraokeScreenSettings {
public:
    ProgramScreenSettings(AppSettings& settings, const PlayState& play) : settings_(settings), play_(play) {}

    int MediaKind() const override { return play_.mediaKind; }
    int Background() const override { return settings_.Background; }
    std::uint32_t BackGroundVideoColor() const override { return settings_.BackGroundVideoColor; }
    int ReservedListEnable() const override { return settings_.ReservedListEnable; }
    int DefaultFontSizeValue() const override { return settings_.DefaultFontSizeValue; }
    void SetDefaultFontSizeValue(int points) override { settings_.DefaultFontSizeValue = points; }

private:
    AppSettings& settings_;
    const PlayState& play_;
};
