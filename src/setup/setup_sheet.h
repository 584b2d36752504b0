#pragma once

#include <QDialog>
#include <QString>

#include <array>

class CAudioSetupPage;
class CDisplaySetup;
class CMidiDVDSetup;
class CSongsLocationDlg;
class Dialogs;
class MidiControlPage;
class Profile;
class QDialogButtonBox;
class QTabWidget;
class SetupPage;

// The modal setup sheet: the Display, Audio/Video, Songs Locations, MIDI and
// MIDI DVD pages under tabs, with OK and Cancel. Whoever runs it fills the
// pages' members first and reads them after OK; each page that was opened
// reads its controls back on OK and does its closing work on OK and Cancel.
class CSetupSheet : public QDialog {
    Q_OBJECT
public:
    // `firstPage`: the index of the tab shown first.
    CSetupSheet(const QString& caption, QWidget* parent, int firstPage, Dialogs& dialogs, Profile& profile);
    ~CSetupSheet() override;

    enum PageIndex { kDisplayPage, kAudioPage, kSongsPage, kMidiPage, kMidiDvdPage, kPageCount };

    CDisplaySetup& displayPage() const { return *display_; }
    CAudioSetupPage& audioPage() const { return *audio_; }
    CSongsLocationDlg& songsPage() const { return *songs_; }
    MidiControlPage& midiPage() const { return *midi_; }
    CMidiDVDSetup& midiDvdPage() const { return *midiDvd_; }
    QTabWidget* tabs() const { return tabs_; }
    QDialogButtonBox* buttons() const { return buttons_; }

    void done(int result) override;

private:
    void OnInitDialog();

    QTabWidget* tabs_;
    QDialogButtonBox* buttons_;
    CDisplaySetup* display_;
    CAudioSetupPage* audio_;
    CSongsLocationDlg* songs_;
    MidiControlPage* midi_;
    CMidiDVDSetup* midiDvd_;
    std::array<SetupPage*, kPageCount> pages_{};
};
