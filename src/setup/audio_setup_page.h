#pragma once

#include "setup/setup_page.h"

#include <QString>

#include <cstdint>

class CMyButton;
class Dialogs;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The Audio/Video page: what plays behind audio and MIDI songs (a video file,
// the camera or a solid colour), how videos are shown, and the default audio
// channel and track.
class CAudioSetupPage : public SetupPage {
    Q_OBJECT
public:
    explicit CAudioSetupPage(Dialogs& dialogs, QWidget* parent = nullptr);

    std::uint32_t solidColor = 0;   // "BackGroundVideoColor", COLORREF
    int background = 0;             // "Background": 0 video, 1 camera, 2 solid colour
    QString backgroundVideo;        // "BackgroundVideo", a file path
    int keepAspect = 0;             // "Aspect"
    int useOriginalVideo = 0;       // "UseOriginalVideo"
    int fullScreen = 1;             // "FullScreen"
    int useVideoMP3G = 1;           // "UseVideoMP3G"
    int audioChannel = 0;           // "AudioChannel", ChannelMode 0..3
    int audioTrack = 0;             // "AudioTrack": 0 karaoke, 1 music

    // The background choice that shows the colour swatch.
    static constexpr int kSolidColor = 2;

    CMyButton* swatch() const { return swatch_; }
    QComboBox* backgroundCombo() const { return backgroundCombo_; }
    QComboBox* trackCombo() const { return trackCombo_; }
    QComboBox* channelCombo() const { return channelCombo_; }
    QLineEdit* videoEdit() const { return videoEdit_; }
    QPushButton* browseButton() const { return browseButton_; }
    QCheckBox* keepAspectCheck() const { return keepAspectCheck_; }
    QCheckBox* originalVideoCheck() const { return originalVideoCheck_; }
    QCheckBox* fullScreenCheck() const { return fullScreenCheck_; }
    QCheckBox* mp3gCheck() const { return mp3gCheck_; }

protected:
    void OnInitDialog() override;
    void DoDataExchange() override;

private:
    void OnCbnSelchangeBackground();
    void OnBnClickedBrowse();
    void OnBnClickedSwatch();

    Dialogs& dialogs_;
    CMyButton* swatch_;
    QComboBox* backgroundCombo_;
    QComboBox* trackCombo_;
    QComboBox* channelCombo_;
    QLineEdit* videoEdit_;
    QPushButton* browseButton_;
    QCheckBox* originalVideoCheck_;
    QCheckBox* keepAspectCheck_;
    QCheckBox* fullScreenCheck_;
    QCheckBox* mp3gCheck_;
};
