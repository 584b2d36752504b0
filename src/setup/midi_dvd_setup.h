#pragma once

#include "setup/setup_page.h"

#include <QString>

class Dialogs;
class QComboBox;
class QLineEdit;
class QPushButton;

// The MIDI DVD page: the kind of karaoke MIDI DVD and the folder that holds
// its data file.
class CMidiDVDSetup : public SetupPage {
    Q_OBJECT
public:
    explicit CMidiDVDSetup(Dialogs& dialogs, QWidget* parent = nullptr);

    int discType = 0;  // index into the type list
    QString folder;    // "Custom1DVDLocation"

    QComboBox* typeCombo() const { return typeCombo_; }
    QLineEdit* folderEdit() const { return folderEdit_; }
    QPushButton* browseButton() const { return browseButton_; }

protected:
    void OnInitDialog() override;
    void DoDataExchange() override;

private:
    void OnBnClickedBrowse();

    Dialogs& dialogs_;
    QComboBox* typeCombo_;
    QLineEdit* folderEdit_;
    QPushButton* browseButton_;
};
