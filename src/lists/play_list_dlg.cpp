/*
 * Frameless, skinned play-list window over a PlayList: it draws its title and bottom strips and
 * caption, stacks a main list and a search list in the same place, and turns buttons, menus,
 * double-clicks and right-clicks into row changes, playback or queueing through the host. Which
 * action applies depends on SongListMode, read live from the settings. Typing in the search box
 * goes through PlayList::SetQuery, and its queryChanged signal switches the visible list and keeps
 * the box in step. Dragging the window body moves it, snapped to the player window. On destruction
 * the position and the default play list are saved once.
 */
#include "lists/play_list_dlg.h"

#include "lists/drop_target.h"
#include "lists/folder_scan.h"
#include "lists/list_window_hosts.h"
#include "lists/play_list_docking.h"
#include "lists/skin_list_ctrl.h"
#include "lists/song_file_types.h"
#include "lists/song_list_row.h"
#include "platform/colorref.h"
#include "platform/dialogs.h"
#include "platform/profile.h"
#include "platform/windows_font.h"
#include "screen/program_state.h"
#include "screen/skin_catalog.h"
#include "screen/skin_primitives.h"

#include <QCursor>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Profile section that holds the window's saved position.
const QString kSetup = QStringLiteral("Setup");

// Layout, in pixels.
constexpr int kTitleHeight = 22;
constexpr int kBottomHeight = 36;
constexpr int kListTop = 22;
constexpr int kListBottomSpace = 57;
constexpr int kBorder = 1;  // the window system's thin border
// The inclusive corners give a 20 by 22 rectangle; mousePressEvent's hit test excludes the left
// and top edges, so x 9..27 and y 1..21 open the list menu.
const QRect kMenuIconRect(QPoint(8, 0), QPoint(27, 21));  // (8,0)-(28,22)
// The add and remove faces in the button strips: (0,0)-(36,33), (46,0)-(83,33).
const QRect kAddFace(0, 0, 36, 33);
const QRect kRemoveFace(46, 0, 37, 33);

// Turns a face rectangle into left, top, exclusive right and bottom; kRemoveFace gives 46, 0, 83,
// 33.
QPixmap Face(const QPixmap& strip, const QRect& face)
{
    return CopyBitmapPart(strip, face.left(), face.top(), face.left() + face.width(), face.top() + face.height());
}

// Skin image ids.
constexpr int kMenuIconImage = 170;
constexpr int kBottomStripImage = 151;
constexpr int kTitleStripImage = 141;
constexpr int kCloseIconImage = 147;
constexpr int kSearchLabelImage = 171;
constexpr int kButtonsNormalImage = 135;
constexpr int kButtonsPressedImage = 136;

// Drawn where no skin image lies, so the window never shows garbage.
constexpr std::uint32_t kWindowBackColor = 0x3A2A26;

// Bold; the caption is drawn in this window font.
QFont DialogFont()
{
    return WindowsFont(QStringLiteral("Arial"), 15, 700);
}

QFont ListFont()
{
    return WindowsFont(QStringLiteral("Arial"), 15, 400);
}

}  // namespace

// A missing image stays null; paintEvent and the buttons' faces cope with that, so a partial skin
// still draws.
PlayListSkin PlayListSkin::Load()
{
    PlayListSkin skin;
    skin.menuIcon = SkinPixmap(kMenuIconImage);
    skin.bottomStrip = SkinPixmap(kBottomStripImage);
    skin.titleStrip = SkinPixmap(kTitleStripImage);
    skin.closeIcon = SkinPixmap(kCloseIconImage);
    skin.searchLabel = SkinPixmap(kSearchLabelImage);
    skin.buttonsNormal = SkinPixmap(kButtonsNormalImage);
    skin.buttonsPressed = SkinPixmap(kButtonsPressedImage);
    return skin;
}

// A name shorter than two characters is left out: "A" gives "PLAYLIST", "Rock" in song-list mode
// gives "SONGLIST - Rock".
QString PlayListCaption(bool songListMode, const QString& listName)
{
    const QString mode = songListMode ? QStringLiteral("SONGLIST") : QStringLiteral("PLAYLIST");
    return listName.size() >= 2 ? mode + QStringLiteral(" - ") + listName : mode;
}

// Strips a three-letter extension: "song.kar" (dot at index 4 of 8) gives "song"; "a.mp3" has only
// 5 characters and stays whole, and a four-letter extension is kept.
QString TitleFromFileName(const QString& name)
{
    if (name.size() > 5 && name[name.size() - 4] == u'.')
        return name.left(name.size() - 4);
    return name;
}

PlayListDlg::PlayListDlg(PlayList& list, PlayListHost& host, AppSettings& settings, Profile& profile,
                         Dialogs& dialogs, Desktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      host_(host),
      settings_(settings),
      profile_(profile),
      dialogs_(dialogs),
      desktop_(desktop),
      ownMenus_(std::make_unique<QtPopupMenus>()),
      menus_(ownMenus_.get()),
      list_(list),
      mainRows_(list.rows()),
      searchRows_(list.found()),
      mainList_(new CSkinListCtrl(this)),
      searchList_(new CSkinListCtrl(this)),
      addButton_(new COwnerDrawButton(this)),
      removeButton_(new COwnerDrawButton(this)),
      searchBox_(new QLineEdit(this)),
      dropTarget_(new CMyDropTarget(*mainList_, this))
{
    // paintEvent fills the whole rect first, so the window can skip Qt's background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(DialogFont());
    for (CSkinListCtrl* list : {mainList_, searchList_})
        list->setFont(ListFont());
    mainList_->SetRows(&mainRows_);
    // Both views show rows owned by the PlayList, not by this window.
    searchList_->ShowRows(&searchRows_);

    resize(kWidth, kHeight);
    addButton_->setGeometry(8, kHeight - 35, kAddFace.width(), kAddFace.height());
    removeButton_->setGeometry(54, kHeight - 35, kRemoveFace.width(), kRemoveFace.height());
    searchBox_->setGeometry(210, kHeight - 28, 180, 18);
    searchBox_->setFont(WindowsFont(QStringLiteral("Arial"), 13, 400));
    searchBox_->setTextMargins(0, 0, 0, 0);
    for (COwnerDrawButton* button : {addButton_, removeButton_})
        button->setFocusPolicy(Qt::NoFocus);
    // Needs the buttons built, since SetSkin cuts their faces from the button strips.
    SetSkin(PlayListSkin::Load());

    // Called again on every resize, as the rounded shape follows the size.
    MakeRoundedWindow(this);
    dropTarget_->Register(*this);
    ShowListMode(1);

    connect(addButton_, &QAbstractButton::clicked, this, &PlayListDlg::OnAddButton);
    connect(removeButton_, &QAbstractButton::clicked, this, &PlayListDlg::OnRemoveButton);
    connect(searchBox_, &QLineEdit::textChanged, this, &PlayListDlg::OnSearchChange);
    // The program may empty the search (the next song does): the box follows.
    connect(&list_, &PlayList::queryChanged, this, [this](const QString& query) {
        if (searchBox_->text() != query)
            searchBox_->setText(query);
        ShowListMode(query.isEmpty() ? 1 : 2);
    });
    connect(&list_, &PlayList::rowPlayed, this, [this] { mainList_->viewport()->update(); });
    // A double-click off the rows passes -1, which the handlers reject.
    connect(mainList_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDblClkList(index.isValid() ? index.row() : -1); });
    connect(searchList_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDblClkSearchList(index.isValid() ? index.row() : -1); });
    // Without the custom policy the views would not emit customContextMenuRequested.
    for (CSkinListCtrl* list : {mainList_, searchList_})
        list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mainList_, &QWidget::customContextMenuRequested, this, [this] { OnRClickList(); });
    connect(searchList_, &QWidget::customContextMenuRequested, this, [this] { OnRClickSearchList(); });
}

PlayListDlg::~PlayListDlg()
{
    // OnDestroy guards itself, so a call before destruction does not save twice.
    OnDestroy();
}

void PlayListDlg::SetSkin(const PlayListSkin& skin)
{
    skin_ = skin;
    addButton_->SetBitmaps(Face(skin.buttonsNormal, kAddFace), Face(skin.buttonsPressed, kAddFace));
    removeButton_->SetBitmaps(Face(skin.buttonsNormal, kRemoveFace), Face(skin.buttonsPressed, kRemoveFace));
    update();
}

void PlayListDlg::SetPopupMenus(PopupMenus* menus)
{
    // Null goes back to the window's own Qt menus, so menus_ is never null.
    menus_ = menus ? menus : ownMenus_.get();
}

bool PlayListDlg::SongListMode() const
{
    // Read from the settings on each call, so a changed setting takes effect at once.
    return settings_.ReservedListEnable != 0;
}

QString PlayListDlg::Caption() const
{
    return PlayListCaption(SongListMode(), listName_);
}

void PlayListDlg::AddItem(const QString& title, const QString& path, int index)
{
    // The row number shown is one above the index: index 0 shows as 1.
    mainRows_.AddRow(NumberedRowText(index + 1, title), path, index);
}

void PlayListDlg::PlayItem(int index)
{
    // PlayRow ignores a row that does not exist, so playing row 0 of an empty list does nothing.
    list_.PlayRow(index);
}

void PlayListDlg::OnClearList()
{
    mainRows_.Clear();
}

QString PlayListDlg::SetPlayListPath(const QString& path)
{
    defaultListPath_ = path;
    return defaultListPath_;
}

void PlayListDlg::LoadDefaultPlayList()
{
    // A missing file leaves the unreadable flag as it was; a failed read sets it so OnDestroy will
    // not overwrite that file.
    if (defaultListPath_.isEmpty() || !QFileInfo::exists(defaultListPath_))
        return;
    defaultListUnreadable_ = !LoadPlayListM3U(defaultListPath_);
    update();
}

void PlayListDlg::OnCommand(int id)
{
    // Any id not listed here does nothing.
    switch (id) {
    case kAddFiles: OnAddFiles(); break;
    case kAddFolder: OnAddFolder(); break;
    case kRemoveSelected: OnRemoveSelected(); break;
    case kClearList: OnClearList(); break;
    case kExportText: OnExportText(); break;
    case kSaveList: OnSaveList(); break;
    case kLoadList: OnLoadList(); break;
    case kPrintList: OnPrintList(); break;
    case kReserveSelected: OnReserveSelected(); break;
    case kReserveSelectedSearch: OnReserveSelectedSearch(); break;
    default: break;
    }
}

int PlayListDlg::TrackMenu(const std::vector<MenuItem>& items)
{
    // The menu opens at the mouse pointer and returns the chosen item's id.
    return menus_->Track(this, items, QCursor::pos());
}

void PlayListDlg::OnAddButton()
{
    OnCommand(TrackMenu({{kAddFiles, QStringLiteral("Thêm Các File")}, {kAddFolder, QStringLiteral("Thêm Thư Mục")}}));
}

void PlayListDlg::OnRemoveButton()
{
    OnCommand(TrackMenu({{kRemoveSelected, QStringLiteral("Xóa Bài Đang Chọn")},
                         {kClearList, QStringLiteral("Xoá Toàn Bộ Danh Sách")}}));
}

void PlayListDlg::ShowListMenu()
{
    OnCommand(TrackMenu({{kLoadList, QStringLiteral("Nạp Danh Sách Nhạc...")},
                         {kSaveList, QStringLiteral("Lưu Danh Sách Nhạc...")},
                         {kPrintList, QStringLiteral("In Ra Danh Sách Nhạc...")},
                         {kExportText, QStringLiteral("Xuất Ra Danh Sách Nhạc...")}}));
}

void PlayListDlg::ShowReserveMenu(int id)
{
    // One item whose id tells OnCommand which list to queue from, so both views share this menu.
    OnCommand(TrackMenu({{id, QStringLiteral("Chuyển Bài Đang Chọn Qua Danh Sách Chờ")}}));
}

void PlayListDlg::OnAddFiles()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Thêm Nhạc Vô Danh Sách");
    // The songs first and selected: every song shows at once.
    request.filters = {SongsFileType(), QStringLiteral("Karaoke Files (*.kar *.mid)"),
                       QStringLiteral("MP3 and WMA Files (*.mp3 *.wma)"), QStringLiteral("Play List (*.m3u)"),
                       QStringLiteral("Zip files (*.zip)")};
    // A cancelled dialog gives no paths and adds nothing.
    const QStringList paths = dialogs_.OpenFiles(this, request, true);
    // Numbering continues after the existing rows: with 3 rows, a.kar, then x.m3u of 2 songs, then
    // b.kar, a gets index 3, n becomes 6 after the list, and b gets index 6.
    int n = mainRows_.Count();
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (name.toUpper().contains(QStringLiteral(".M3U"))) {
            // The list's songs go on top; the files after it still go
            // to the end of the list.
            const int before = mainRows_.Count();
            LoadPlayListM3U(path);
            n += mainRows_.Count() - before;
            continue;
        }
        AddItem(TitleFromFileName(name), path, n);
        ++n;
    }
}

void PlayListDlg::OnAddFolder()
{
    const QString folder = dialogs_.ChooseFolder(this, QStringLiteral("Thêm Thư Mục Vô Danh Sách"));
    if (!folder.isEmpty())
        AddFolder(folder);
}

void PlayListDlg::AddFolder(const QString& folder)
{
    // Repainting is held off while the whole folder is added, then redrawn once.
    mainList_->setUpdatesEnabled(false);
    for (const FolderSong& song : ScanFolder(folder))
        AddItem(song.name, song.path, mainRows_.Count());
    mainList_->setUpdatesEnabled(true);
}

void PlayListDlg::OnRemoveSelected()
{
    // Only the first selected row is removed.
    mainRows_.DeleteRow(mainList_->FirstSelectedRow());
}

void PlayListDlg::OnReserveSelected()
{
    if (!SongListMode())
        return;
    for (const int row : mainList_->SelectedRows())
        host_.ReserveNumberedSong(mainRows_.Text(row, SongListModel::kColumnPath), row + 1, false);
}

void PlayListDlg::OnReserveSelectedSearch()
{
    if (!SongListMode())
        return;
    for (const int row : searchList_->SelectedRows())
        ReserveSearchItem(row);
}

void PlayListDlg::ReserveSearchItem(int row)
{
    const QString text = searchRows_.Text(row, SongListModel::kColumnTitle);
    // Search rows sit at other places than in the main list, so the number is read from the row
    // text; a row without one is skipped.
    if (const std::optional<int> number = RowNumber(text))
        host_.ReserveNumberedSong(searchRows_.Text(row, SongListModel::kColumnPath), *number, false);
}

void PlayListDlg::OnDblClkList(int row)
{
    if (row < 0 || row >= mainRows_.Count())
        return;
    if (SongListMode()) {
        host_.ReserveNumberedSong(mainRows_.Text(row, SongListModel::kColumnPath), row + 1, false);
        return;
    }
    // Play-list mode: the row becomes current before it plays.
    mainRows_.SetCurrentItem(row);
    PlayItem(row);
}

void PlayListDlg::OnDblClkSearchList(int row)
{
    if (row < 0 || row >= searchRows_.Count())
        return;
    const QString text = searchRows_.Text(row, SongListModel::kColumnTitle);
    const QString path = searchRows_.Text(row, SongListModel::kColumnPath);
    const std::optional<QString> title = RowTitle(text);
    if (!title)
        return;
    if (SongListMode()) {
        // A row without a number is queued under 0.
        host_.ReserveNumberedSong(path, RowNumber(text).value_or(0), false);
        return;
    }
    // Plays straight through the host, not PlayRow, so the main list's current row and rowPlayed
    // are untouched.
    host_.SetSongTitle(*title);
    host_.PlayFile(path);
}

void PlayListDlg::OnRClickList()
{
    // In play-list mode a right-click opens no menu.
    if (SongListMode())
        ShowReserveMenu(kReserveSelected);
}

void PlayListDlg::OnRClickSearchList()
{
    if (SongListMode())
        ShowReserveMenu(kReserveSelectedSearch);
}

void PlayListDlg::OnSearchChange(const QString& text)
{
    // The found rows arrive at once: the view takes them in one repaint.
    searchList_->setUpdatesEnabled(false);
    list_.SetQuery(text);
    searchList_->setUpdatesEnabled(true);
}

void PlayListDlg::ShowListMode(int mode)
{
    // Mode 1 shows the main list with its add and remove buttons; any other value shows the search
    // list. The search box stays in both.
    const bool main = mode == 1;
    mainList_->setVisible(main);
    addButton_->setVisible(main);
    removeButton_->setVisible(main);
    searchList_->setVisible(!main);
}

void PlayListDlg::MoveDocked(const QPoint& position)
{
    const std::optional<QRect> player = host_.PlayerWindowRect();
    if (!player) {
        // Without a player window the dock offset is reset and the window moves freely.
        settings_.playListDock = DockOffset{};
        move(position);
        return;
    }
    // The snapped place and its offset from the player window are kept in the settings.
    const DockSnap snap = SnapToPlayer(*player, position, size());
    settings_.playListDock = snap.dock;
    move(snap.position);
}

void PlayListDlg::OnDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    // The position is stored in the Setup section as PlayList_Left and PlayList_Top.
    profile_.WriteInt(kSetup, QStringLiteral("PlayList_Left"), x());
    profile_.WriteInt(kSetup, QStringLiteral("PlayList_Top"), y());
    // A default list that exists but could not be read is kept as it is,
    // rather than replaced by the (then empty) list.
    if (!defaultListPath_.isEmpty() && !defaultListUnreadable_)
        SavePlayListM3U(defaultListPath_);
}

void PlayListDlg::resizeEvent(QResizeEvent*)
{
    const int w = width();
    const int h = height();
    // Both lists share one rectangle and only one is visible; for a 300 by 400 window they get (0,
    // 22) sized 299 by 342. Sizes of 100 or less keep the old geometry.
    if (w > 100 && h > 100)
        for (CSkinListCtrl* list : {mainList_, searchList_})
            list->setGeometry(0, kListTop, w - kBorder, h - kBorder - kListBottomSpace);
    MakeRoundedWindow(this);
}

void PlayListDlg::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    // The back colour first, so any missing skin image leaves it showing.
    painter.fillRect(rect(), ColorFromColorRef(kWindowBackColor));
    if (!skin_.titleStrip.isNull())
        painter.drawPixmap(QRect(0, 0, w, kTitleHeight), skin_.titleStrip);
    if (!skin_.closeIcon.isNull())
        painter.drawPixmap(w - 28, 0, skin_.closeIcon);
    if (!skin_.bottomStrip.isNull())
        painter.drawPixmap(QRect(0, h - kBottomHeight, w, kBottomHeight), skin_.bottomStrip);
    if (!skin_.searchLabel.isNull())
        painter.drawPixmap(152, h - 24, skin_.searchLabel);
    if (!skin_.menuIcon.isNull())
        painter.drawPixmap(kMenuIconRect.topLeft(), skin_.menuIcon);

    const QString caption = Caption();
    painter.setFont(font());
    painter.setPen(Qt::white);
    const QFontMetrics metrics(font());
    // Centred across the window, with its baseline 2 pixels plus the ascent below the top.
    painter.drawText((w - metrics.horizontalAdvance(caption)) / 2, 2 + metrics.ascent(), caption);
}

void PlayListDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const int w = width();
    // The close spot spans x from w-28 to w-13 and y from 2 to 16, over the close icon drawn at
    // w-28.
    if (w - 29 < at.x() && at.x() < w - 12 && 2 <= at.y() && at.y() <= 16) {
        hide();
        host_.PlayListHidden();
        return;
    }
    if (kMenuIconRect.left() < at.x() && at.x() < kMenuIconRect.right() + 1 && kMenuIconRect.top() < at.y() &&
        at.y() < kMenuIconRect.bottom() + 1) {
        ShowListMenu();
        return;
    }
    // Any other left press starts a drag; the offset keeps the grabbed point under the pointer.
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void PlayListDlg::mouseMoveEvent(QMouseEvent* event)
{
    // The left button must still be down, so a press released outside the window ends the drag
    // here.
    if (dragging_ && event->buttons().testFlag(Qt::LeftButton))
        MoveDocked(event->globalPosition().toPoint() - dragOffset_);
}

void PlayListDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}
