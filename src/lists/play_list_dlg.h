#pragma once

#include "lists/play_list.h"
#include "lists/popup_menus.h"
#include "lists/search_list_model.h"
#include "lists/song_list_model.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <memory>

class CMyDropTarget;
class CSkinListCtrl;
class Desktop;
class Dialogs;
class PlayListHost;
class Profile;
class QLineEdit;
class COwnerDrawButton;
struct AppSettings;

// The skin images of the play-list window; missing ones are null and draw
// as nothing.
struct PlayListSkin {
    QPixmap menuIcon;        // 15x22, the list-file menu's icon
    QPixmap bottomStrip;     // 1x36, stretched under the window
    QPixmap titleStrip;      // 1x22, stretched over the top
    QPixmap closeIcon;       // 15x22
    QPixmap searchLabel;     // 50x14, left of the search box
    QPixmap buttonsNormal;   // 83x33: the add and the remove button's faces
    QPixmap buttonsPressed;  // 83x33: the same, pressed

    // The images from the program's skin resources.
    static PlayListSkin Load();
};

// The play-list caption: "PLAYLIST" or, in song-list mode, "SONGLIST",
// followed by " - <name>" when the list name has two characters or more.
QString PlayListCaption(bool songListMode, const QString& listName);

// The title a song added by name shows: the name without a final ".xyz"
// when the name is longer than five characters.
QString TitleFromFileName(const QString& name);

// The play-list window: it shows a PlayList (the user's songs and the search
// over them), with a search box, add and remove buttons, a menu of list
// files, a close spot and a drop target. With the setting ReservedListEnable
// 0 it is a play list (a double-click plays); otherwise it is a numbered
// song list (a double-click or its popup menu queues the song). It docks to
// the player window.
class PlayListDlg : public QWidget {
    Q_OBJECT

public:
    // Popup menu commands.
    enum Command {
        kAddFiles = 1124,
        kAddFolder = 1125,
        kRemoveSelected = 1126,
        kClearList = 1127,
        kExportText = 1128,
        kSaveList = 1129,
        kLoadList = 1130,
        kPrintList = 1131,
        kReserveSelected = 1132,
        kReserveSelectedSearch = 1133,
    };
    static constexpr int kWidth = 416;
    static constexpr int kHeight = 480;

    // The window is made hidden; its owner moves it to its saved place
    // and shows it. Everything passed in outlives it.
    PlayListDlg(PlayList& list, PlayListHost& host, AppSettings& settings, Profile& profile, Dialogs& dialogs,
                Desktop& desktop, QWidget* parent = nullptr);
    // Saves as OnDestroy does, when that has not run yet.
    ~PlayListDlg() override;

    void SetSkin(const PlayListSkin& skin);
    // Replaces the popup menus (tests); not owned.
    void SetPopupMenus(PopupMenus* menus);

    // The list shown.
    PlayList& list() { return list_; }
    // The main list; its current row is the play list's current song.
    SongListModel& mainList() { return mainRows_; }
    SearchListModel& searchList() { return searchRows_; }
    CSkinListCtrl& mainListCtrl() { return *mainList_; }
    CSkinListCtrl& searchListCtrl() { return *searchList_; }
    QLineEdit& searchBox() { return *searchBox_; }
    const QString& listName() const { return listName_; }
    bool SongListMode() const;
    QString Caption() const;

    // Inserts at `index` a row numbered index + 1 ("%06d - %s"); the rows
    // after it keep their numbers.
    void AddItem(const QString& title, const QString& path, int index);
    // Plays main-list row `index` (nothing when there is no such row).
    void PlayItem(int index);
    void OnClearList();
    // Stores the default play list's path; returns it.
    QString SetPlayListPath(const QString& path);
    // Loads the default play list when its file exists. When it exists but
    // cannot be read, it is left untouched at exit.
    void LoadDefaultPlayList();

    // List files (each true when the file could be read or written).
    bool LoadPlayListM3U(const QString& path);  // rows from the top, list name set
    bool SavePlayListM3U(const QString& path);
    bool LoadSongListFile(const QString& path);  // rows from the top, list name set
    bool SaveSongListFile(const QString& path);

    // What the window's controls do.
    void OnCommand(int id);
    void OnAddButton();
    void OnRemoveButton();
    void ShowListMenu();
    void OnDblClkList(int row);
    void OnDblClkSearchList(int row);
    void OnRClickList();
    void OnRClickSearchList();
    // The search box's text became `text`.
    void OnSearchChange(const QString& text);
    // 1 shows the main list and the buttons; any other mode the search list.
    void ShowListMode(int mode);
    // Moves the window to `position`, snapped and docked to the player window.
    void MoveDocked(const QPoint& position);
    // Saves the window's position and the default play list.
    void OnDestroy();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnAddFiles();
    void OnAddFolder();
    void AddFolder(const QString& folder);
    void OnRemoveSelected();
    void OnReserveSelected();
    void OnReserveSelectedSearch();
    void ReserveSearchItem(int row);
    void ShowReserveMenu(int id);
    void OnLoadList();
    void OnSaveList();
    void OnExportText();
    void OnPrintList();
    int TrackMenu(const std::vector<MenuItem>& items);

    PlayListHost& host_;
    AppSettings& settings_;
    Profile& profile_;
    Dialogs& dialogs_;
    Desktop& desktop_;
    std::unique_ptr<PopupMenus> ownMenus_;
    PopupMenus* menus_;

    PlayListSkin skin_;
    PlayList& list_;
    SongListModel& mainRows_;
    SearchListModel& searchRows_;
    CSkinListCtrl* mainList_;
    CSkinListCtrl* searchList_;
    COwnerDrawButton* addButton_;
    COwnerDrawButton* removeButton_;
    QLineEdit* searchBox_;
    CMyDropTarget* dropTarget_;

    QString listName_;
    QString defaultListPath_;
    bool defaultListUnreadable_ = false;
    bool destroyed_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};
