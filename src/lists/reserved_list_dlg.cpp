/*
 * Builds the reserved-queue strip: a frameless rounded window with a skinned header over a list
 * control that shows queue_. A double-click in the mode band lets DecideModeSwitch choose to turn
 * the mode on, turn it off, or ask to clear a non-empty queue first; each switch updates
 * settings_, resizes the strip, notifies the host and writes the setting to the profile. The
 * right-click menu's commands act on the first selected row and then ask the host to show the
 * queue on screen. Close requests from the window system are refused.
 */
#include "lists/reserved_list_dlg.h"

#include "lists/list_window_hosts.h"
#include "lists/reserved_strip.h"
#include "lists/skin_list_ctrl.h"
#include "platform/dialogs.h"
#include "platform/profile.h"
#include "platform/windows_font.h"
#include "screen/program_state.h"
#include "screen/skin_catalog.h"
#include "screen/skin_primitives.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kHeaderOnImage = 186;
constexpr int kHeaderOffImage = 187;
const QRect kHeaderShown(0, 0, 415, 15);
constexpr int kListTop = 17;
constexpr int kBorder = 1;
constexpr int kCornerEllipse = 12;

}  // namespace

ReservedListDlg::ReservedListDlg(ReservedListHost& host, AppSettings& settings, Profile& profile, Dialogs& dialogs,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      host_(host),
      settings_(settings),
      profile_(profile),
      dialogs_(dialogs),
      ownMenus_(std::make_unique<QtPopupMenus>()),
      menus_(ownMenus_.get()),
      list_(new CSkinListCtrl(this)),
      headerOn_(SkinPixmap(kHeaderOnImage)),
      headerOff_(SkinPixmap(kHeaderOffImage))
{
    // Opaque painting is possible because paintEvent fills the whole rectangle with black before
    // drawing the header.
    setAttribute(Qt::WA_OpaquePaintEvent);
    list_->setFont(WindowsFont(QStringLiteral("Arial"), 15, 400));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->SetRows(&queue_);
    // The list fills the open strip below the header, inside a 1-pixel border.
    list_->setGeometry(0, kListTop, kReservedWidth - kBorder, kReservedOpenHeight - kListTop - kBorder);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this] { OnRClickList(); });
    // The starting height follows the mode as the settings hold it at construction.
    SetStripHeight(ReservedStripHeight(ModeOn()));
}

void ReservedListDlg::SetStripHeight(int height)
{
    // A hidden window gets its resize event only when shown: the shape is
    // made here as well.
    resize(kReservedWidth, height);
    MakeRoundedWindow(this, kCornerEllipse);
}

ReservedListDlg::~ReservedListDlg() = default;

void ReservedListDlg::SetHeaders(const QPixmap& modeOn, const QPixmap& modeOff)
{
    headerOn_ = modeOn;
    headerOff_ = modeOff;
    update();
}

void ReservedListDlg::SetPopupMenus(PopupMenus* menus)
{
    // A null pointer restores the window's own Qt menus, so menus_ keeps pointing at a menu.
    menus_ = menus ? menus : ownMenus_.get();
}

void ReservedListDlg::FollowPlayer(const QPoint& player)
{
    move(player + QPoint(0, kBelowPlayer));
}

bool ReservedListDlg::ModeOn() const
{
    return settings_.ReservedListEnable != 0;
}

void ReservedListDlg::OnLButtonDblClk(const QPoint& at)
{
    if (!InModeSwitchBand(kReservedWidth, at))
        return;
    switch (DecideModeSwitch(ModeOn(), queue_.Count())) {
    case ModeSwitch::TurnOn:
        // The setting changes before the resize and repaint, so paintEvent picks the mode-on
        // header.
        settings_.ReservedListEnable = 1;
        SetStripHeight(kReservedOpenHeight);
        update();
        host_.ClearPlayListCurrentItem();
        profile_.WriteInt(QStringLiteral("Setup"), QStringLiteral("ReservedListEnable"), 1);
        break;
    case ModeSwitch::TurnOff:
        TurnModeOff();
        break;
    case ModeSwitch::AskToClear:
        // Declining leaves both the mode and the queue as they were.
        if (!dialogs_.AskYesNo(this,
                               QStringLiteral("Không có thể tắt reserved list lúc còn có bài hát trong đó.\n"
                                              "Bạn có muốn xóa hết bài hát trong reserved list không?"),
                               Dialogs::Icon::Question, true))
            return;
        // The queue is emptied before the mode is turned off, and the host then shows the
        // now-empty queue on screen.
        queue_.Clear();
        TurnModeOff();
        host_.ShowReservedOnScreen();
        break;
    }
}

void ReservedListDlg::TurnModeOff()
{
    // The setting changes first, so the strip's repaint and the play list's repaint both see the
    // mode as off.
    settings_.ReservedListEnable = 0;
    SetStripHeight(kReservedFoldedHeight);
    update();
    host_.RepaintPlayList();
    profile_.WriteInt(QStringLiteral("Setup"), QStringLiteral("ReservedListEnable"), 0);
}

void ReservedListDlg::OnRClickList()
{
    OnCommand(menus_->Track(this,
                            {{kMoveToTop, QStringLiteral("Chuyển bài đang chọn lên đầu tiên")},
                             {kDeleteSelected, QStringLiteral("Xóa bài đang chọn trong Reserved")}},
                            QCursor::pos()));
}

void ReservedListDlg::OnCommand(int id)
{
    if (id == kMoveToTop)
        OnMoveToTop();
    else if (id == kDeleteSelected)
        OnDeleteSelected();
}

void ReservedListDlg::OnMoveToTop()
{
    const int row = list_->FirstSelectedRow();
    if (row < 0)
        return;
    // The row is copied before DeleteRow removes it; with row 3 selected it ends at row 0, and
    // rows 0 to 2 move down by one.
    const SongListModel::Row moved = queue_.RowAt(row);
    queue_.DeleteRow(row);
    queue_.InsertRow(0, moved);
    host_.ShowReservedOnScreen();
}

void ReservedListDlg::OnDeleteSelected()
{
    const int row = list_->FirstSelectedRow();
    if (row < 0)
        return;
    queue_.DeleteRow(row);
    host_.ShowReservedOnScreen();
}

void ReservedListDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The same rectangle is used as source and target, so only the header image's top 15 rows
    // show.
    const QPixmap& header = ModeOn() ? headerOn_ : headerOff_;
    if (!header.isNull())
        painter.drawPixmap(kHeaderShown, header, kHeaderShown);
}

void ReservedListDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
}

void ReservedListDlg::resizeEvent(QResizeEvent*)
{
    // The rounded shape is redone for each new size.
    MakeRoundedWindow(this, kCornerEllipse);
}

void ReservedListDlg::closeEvent(QCloseEvent* event)
{
    // Only the program closes the strip: nothing would show it again, and
    // with it the queue and the mode switch would be gone until a restart.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // Closes that the program itself requests go through as usual.
    QWidget::closeEvent(event);
}
