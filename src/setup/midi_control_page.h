#pragma once

#include "setup/setup_page.h"

#include <array>

class Profile;
class QLabel;
class QSlider;

// The MIDI page: one vertical slider per MIDI channel for its level (0..100,
// a high level near the top), the level shown below it. It works on
// MidiChannelLevels itself: when the sheet closes, on OK and Cancel alike,
// it stores every level there and in the profile.
class MidiControlPage : public SetupPage {
    Q_OBJECT
public:
    explicit MidiControlPage(Profile& profile, QWidget* parent = nullptr);

    static constexpr int kChannels = 16;

    // Channel 1..16's slider and its label.
    QSlider* slider(int channel) const { return sliders_[channel - 1]; }
    QLabel* label(int channel) const { return labels_[channel - 1]; }

protected:
    void OnInitDialog() override;
    void OnDestroy() override;

private:
    Profile& profile_;
    std::array<QSlider*, kChannels> sliders_{};
    std::array<QLabel*, kChannels> labels_{};
};
