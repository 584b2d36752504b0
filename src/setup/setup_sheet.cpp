/*
 * Builds the modal sheet of five setup pages under tabs with OK and Cancel, then gives the tabs
 * their shown titles. Closing goes through done: on OK every opened page first reads its controls
 * back, and on OK or Cancel each opened page then does its closing work. The destructor repeats
 * the closing call for a sheet that never reached done, and each page ignores it after its first
 * close.
 */
#include "setup/setup_sheet.h"

#include "setup/audio_setup_page.h"
#include "setup/display_setup.h"
#include "setup/midi_control_page.h"
#include "setup/midi_dvd_setup.h"
#include "setup/songs_location_page.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

CSetupSheet::CSetupSheet(const QString& caption, QWidget* parent, int firstPage, Dialogs& dialogs,
                         Profile& profile)
    : QDialog(parent)
{
    setWindowTitle(caption);
    tabs_ = new QTabWidget(this);
    display_ = new CDisplaySetup(dialogs);
    audio_ = new CAudioSetupPage(dialogs);
    songs_ = new CSongsLocationDlg(dialogs);
    midi_ = new MidiControlPage(profile);
    midiDvd_ = new CMidiDVDSetup(dialogs);
    // Kept in PageIndex order, which is also the tab order, so one index names both the tab and
    // the page.
    pages_ = {display_, audio_, songs_, midi_, midiDvd_};
    // addTab hands each page to the tab widget, which then owns and deletes it.
    tabs_->addTab(display_, QStringLiteral("Display"));
    tabs_->addTab(audio_, QStringLiteral("Audio/Video"));
    tabs_->addTab(songs_, QStringLiteral("Songs Locations"));
    tabs_->addTab(midi_, QStringLiteral("MIDI"));
    tabs_->addTab(midiDvd_, QStringLiteral("MIDI DVD Setup"));
    tabs_->setCurrentIndex(firstPage);

    // No Apply button: the values take effect when the sheet is confirmed.
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);
    OnInitDialog();
}

CSetupSheet::~CSetupSheet()
{
    // A sheet that goes away unclosed still does its opened pages' closing work.
    for (SetupPage* page : pages_)
        page->Close();
}

void CSetupSheet::OnInitDialog()
{
    // The English titles set in the constructor are replaced here; the MIDI tab keeps its
    // constructor title.
    tabs_->setTabText(kDisplayPage, QStringLiteral("Hiển Thị"));
    tabs_->setTabText(kAudioPage, QStringLiteral("Âm Thanh/Phim Ảnh"));
    tabs_->setTabText(kSongsPage, QStringLiteral("Thư Mục Nhạc"));
    tabs_->setTabText(kMidiDvdPage, QStringLiteral("Cài Đặt MIDI DVD"));
}

void CSetupSheet::done(int result)
{
    if (result == QDialog::Accepted) {
        // Only OK reads controls back; the closing work below runs on OK and Cancel alike, before
        // QDialog::done ends the dialog.
        for (SetupPage* page : pages_)
            page->Exchange();
    }
    for (SetupPage* page : pages_)
        page->Close();
    QDialog::done(result);
}
