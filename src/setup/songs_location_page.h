#pragma once

#include "setup/setup_page.h"

#include <QString>

#include <array>

class Dialogs;
class QListWidget;
class QPushButton;

// The Songs Locations page: up to three folders the song look-up searches,
// in list order. The list is built when the page opens and copied back into
// the folders when the sheet closes.
class CSongsLocationDlg : public SetupPage {
    Q_OBJECT
public:
    explicit CSongsLocationDlg(Dialogs& dialogs, QWidget* parent = nullptr);

    static constexpr int kMaxFolders = 3;
    std::array<QString, kMaxFolders> folders;  // "SongsLocation1".."SongsLocation3"

    QListWidget* folderList() const { return list_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* removeButton() const { return removeButton_; }

protected:
    void OnInitDialog() override;
    void OnDestroy() override;

private:
    void OnBnClickedAdd();
    void OnBnClickedRemove();

    Dialogs& dialogs_;
    QListWidget* list_;
    QPushButton* addButton_;
    QPushButton* removeButton_;
};
