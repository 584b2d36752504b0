/*
 * Builds one vertical slider and one number label per MIDI channel. OnInitDialog loads the levels
 * from MidiChannelLevels. OnDestroy writes each slider's level back there and to the profile's
 * "Setup" section as MidiChannel1 to MidiChannel16. Each slider updates its label while it moves.
 */
#include "setup/midi_control_page.h"

#include "engines/midi_player.h"
#include "platform/profile.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

namespace {

constexpr int kLowest = 0;
constexpr int kHighest = 100;

}  // namespace

MidiControlPage::MidiControlPage(Profile& profile, QWidget* parent) : SetupPage(parent), profile_(profile)
{
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < kChannels; ++i) {
        // Qt's vertical sliders grow upwards: the value is the level itself.
        sliders_[i] = new QSlider(Qt::Vertical, this);
        sliders_[i]->setMinimumHeight(150);
        labels_[i] = new QLabel(this);
        labels_[i]->setAlignment(Qt::AlignCenter);
        // Each label is wide enough for "100", so the columns do not shift as the numbers change.
        labels_[i]->setMinimumWidth(labels_[i]->fontMetrics().horizontalAdvance(QStringLiteral("100")));
        layout->addWidget(sliders_[i], 0, i, Qt::AlignHCenter);
        layout->addWidget(labels_[i], 1, i);
        QLabel* shown = labels_[i];
        // With the label as the context, the connection ends when the label is destroyed.
        connect(sliders_[i], &QSlider::valueChanged, shown,
                [shown](int level) { shown->setText(QString::number(level)); });
    }
    layout->setRowStretch(2, 1);
}

void MidiControlPage::OnInitDialog()
{
    for (int i = 0; i < kChannels; ++i) {
        // The range is set before the value because QSlider's default maximum is 99, which would
        // cut a stored 100 down to 99.
        sliders_[i]->setRange(kLowest, kHighest);
        sliders_[i]->setValue(MidiChannelLevels[i]);
        // The label is set directly because setValue emits valueChanged only on a change: a level
        // of 0 equals the slider's starting value and emits nothing.
        labels_[i]->setText(QString::number(MidiChannelLevels[i]));
    }
}

void MidiControlPage::OnDestroy()
{
    for (int i = 0; i < kChannels; ++i) {
        // The clamped level goes to both MidiChannelLevels and the profile, so the two agree.
        const int level = ClampMidiChannelLevel(sliders_[i]->value());
        MidiChannelLevels[i] = level;
        // The keys count from 1: index 0 is written as "MidiChannel1".
        profile_.WriteInt(QStringLiteral("Setup"), QStringLiteral("MidiChannel%1").arg(i + 1), level);
    }
}
