/*
 * Runs the frameless video window. It hosts the VideoSurface, the flashSlot_ widget and the lyrics
 * layer, and PlacePicture gives all three one picture rectangle. In windowed mode that rectangle
 * comes from LayoutPicture, and the window snaps to the player window through Dock, which also
 * writes the shared DockOffset. In full screen the window and the picture take the nearest
 * monitor. Placements report the picture's screen rectangle through the screen callbacks, and
 * placing_ is raised around the window's own geometry changes so resizeEvent and moveEvent do not
 * lay out or snap again in the middle of them.
 */
#include "screen/video_window.h"

#include "platform/colorref.h"
#include "platform/engine_event.h"
#include "platform/profile.h"
#include "screen/lyrics_layer.h"
#include "screen/skin_catalog.h"
#include "screen/skin_primitives.h"
#include "screen/video_layout.h"
#include "screen/video_surface.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <limits>

namespace {

constexpr int kTitleStripHeight = 22;
constexpr int kGripSquare = 16;

// The monitor that holds the rectangle's centre, else the nearest one.
QScreen* NearestScreen(const QRect& rect)
{
    const QPoint centre = rect.center();
    if (QScreen* screen = QGuiApplication::screenAt(centre))
        return screen;
    QScreen* nearest = QGuiApplication::primaryScreen();
    long long best = std::numeric_limits<long long>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // This is the distance from the centre to the screen's rectangle, zero along an axis where
        // the centre lies inside it; a centre at x 2000 beside a screen ending at 1919 gives dx
        // 81. With no screens, the primary screen is returned.
        const long long dx = std::max({g.left() - centre.x(), 0, centre.x() - g.right()});
        const long long dy = std::max({g.top() - centre.y(), 0, centre.y() - g.bottom()});
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest;
}

}  // namespace

CVideoDlg::CVideoDlg(const PlayState& state, DockOffset& dock, Profile& profile)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      state_(state),
      dock_(dock),
      profile_(profile),
      surface_(new VideoSurface(this, this)),
      flashSlot_(new QWidget(this)),
      lyrics_(new LyricsLayer(this))
{
    titleStrip = QImage(SkinResourcePath(141));
    titleCentre = QImage(SkinResourcePath(146));
    grip = QImage(SkinResourcePath(150));
    setWindowTitle(QStringLiteral("Video"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(kVideoWindowMinWidth, kVideoWindowMinHeight);
    flashSlot_->hide();
    // The lyrics layer asks the surface whether video frames are arriving.
    lyrics_->framesFlowing = [this] { return surface_->FramesFlowing(); };
    resize(kVideoWindowDefaultWidth, kVideoWindowDefaultHeight);
}

CVideoDlg::~CVideoDlg()
{
    SavePosition();
}

QRect CVideoDlg::GetVideoRect() const
{
    // In full screen the window is the monitor; otherwise this is the surface's rectangle mapped
    // to screen coordinates.
    if (fullScreen_)
        return geometry();
    return QRect(surface_->mapToGlobal(QPoint(0, 0)), surface_->size());
}

VideoPictureSink* CVideoDlg::PictureSink()
{
    return surface_;
}

void CVideoDlg::ShowPictureSurface(bool show)
{
    surface_->setVisible(show);
}

void CVideoDlg::PlaceLyrics(const QRect& screenRect)
{
    lyrics_->setGeometry(QRect(mapFromGlobal(screenRect.topLeft()), screenRect.size()));
}

void CVideoDlg::PlacePicture(const QRect& picture)
{
    surface_->setGeometry(picture);
    // When resizeFlash is set, it places the slot's content itself; otherwise the slot widget is
    // resized directly.
    if (resizeFlash)
        resizeFlash(picture);
    else
        flashSlot_->setGeometry(picture);
    lyrics_->setGeometry(picture);
}

void CVideoDlg::TellOutputRect()
{
    if (!screen.setOutputRect)
        return;
    const QRect r = GetVideoRect();
    screen.setOutputRect(r.x(), r.y(), r.width(), r.height());
}

void CVideoDlg::Round()
{
    MakeRoundedWindow(this);
}

void CVideoDlg::ApplyLayout()
{
    // Full screen keeps the monitor-sized picture that SetFullScreen set.
    if (fullScreen_)
        return;
    const PictureLayout layout = LayoutPicture(width(), height());
    PlacePicture(QRect(layout.x0, layout.y0, layout.width, layout.height));
    TellOutputRect();
    Round();
    update();
}

void CVideoDlg::LayoutVideo(int left, int top, int right, int bottom)
{
    const QSize size = ClampVideoWindowSize({right - left, bottom - top});
    const DockedPosition placed = Dock({left, top});
    // The size is clamped and the position docked before the single setGeometry. placing_ keeps
    // resizeEvent and moveEvent out of it, and ApplyLayout then runs once.
    placing_ = true;
    setGeometry(QRect(placed.position, size));
    placing_ = false;
    ApplyLayout();
}

DockedPosition CVideoDlg::Dock(QPoint position)
{
    // Without the callback, or with an empty player rectangle, the window never docks and
    // dock_.docked is cleared. dx and dy change only on a dock, so the last offset is kept.
    const QRect player = playerWindowRect ? playerWindowRect() : QRect();
    DockedPosition placed{position, false, {}};
    if (!player.isEmpty())
        placed = DockToPlayer(position, player);
    dock_.docked = placed.docked ? 1 : 0;
    if (placed.docked) {
        dock_.dx = placed.offset.x();
        dock_.dy = placed.offset.y();
    }
    return placed;
}

void CVideoDlg::MoveDocked(QPoint position)
{
    const DockedPosition placed = Dock(position);
    placing_ = true;
    move(placed.position);
    placing_ = false;
    TellOutputRect();
}

void CVideoDlg::MoveWithPlayer(QPoint position)
{
    // Follows the player window without docking, so dock_ is left as it is.
    placing_ = true;
    move(position);
    placing_ = false;
    TellOutputRect();
}

void CVideoDlg::SetFullScreenMode(int on)
{
    fullScreen_ = on ? 1 : 0;
    SetFullScreen(fullScreen_);
}

void CVideoDlg::SetFullScreen(int on)
{
    placing_ = true;
    if (on) {
        // savedRect_ keeps the windowed geometry for the way back.
        savedRect_ = geometry();
        const QRect monitor = NearestScreen(savedRect_)->geometry();
        if (screen.setLogicalSize)
            screen.setLogicalSize(monitor.width(), monitor.height());
        // Without a window manager the window places itself.
        setGeometry(monitor);
        PlacePicture(QRect(QPoint(0, 0), monitor.size()));
        if (screen.setSplitMode)
            screen.setSplitMode(1);
        if (screen.setOutputRect)
            screen.setOutputRect(monitor.x(), monitor.y(), monitor.width(), monitor.height());
        lyrics_->update();
        // The rounded mask would otherwise cut off the monitor's corners.
        clearMask();
    } else {
        setGeometry(savedRect_);
        // The picture is rebuilt from the margins: 4 px at each side, topMargin_ + 3 from the top,
        // and 3 px above bottomMargin_ at the bottom.
        const QRect picture(4, topMargin_ + 3, savedRect_.width() - 8,
                            savedRect_.height() - topMargin_ - 3 - bottomMargin_ - 3);
        const QSize desktop = QGuiApplication::primaryScreen()->size();
        if (screen.setLogicalSize)
            screen.setLogicalSize(desktop.width(), desktop.height());
        if (screen.setSplitMode)
            screen.setSplitMode(0);
        if (screen.setOutputRect)
            screen.setOutputRect(savedRect_.x() + picture.x(), savedRect_.y() + picture.y(),
                                 picture.width(), picture.height());
        PlacePicture(picture);
        Round();
    }
    placing_ = false;
    update();
}

void CVideoDlg::SavePosition()
{
    // Full-screen and monitor-sized geometry are not stored as the window's windowed place.
    if (fullScreen_ || monitorSized_)
        return;
    const QRect r = geometry();
    const QString section = QStringLiteral("Setup");
    profile_.WriteInt(section, QStringLiteral("Video_Left"), r.x());
    profile_.WriteInt(section, QStringLiteral("Video_Top"), r.y());
    profile_.WriteInt(section, QStringLiteral("Video_Width"), r.width());
    profile_.WriteInt(section, QStringLiteral("Video_Height"), r.height());
}

bool CVideoDlg::event(QEvent* e)
{
    if (e->type() == WM_VIDEO_GRAPH_EVENT) {
        if (engineEvent)
            engineEvent(static_cast<const EngineEvent&>(*e));
        // The event is consumed even when no engineEvent handler is set.
        return true;
    }
    return QWidget::event(e);
}

void CVideoDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QColor key = ColorFromColorRef(kVideoKeyColorRef);
    // The Flash view covers its slot whole; every repaint of the lyrics
    // layer above it reaches down here.
    QRegion background = event->region();
    if (flashSlot_->isVisible())
        background -= flashSlot_->geometry();
    for (const QRect& part : background)
        painter.fillRect(part, key);
    if (fullScreen_)
        return;
    if (!titleStrip.isNull())
        painter.drawImage(QRect(0, 0, width(), kTitleStripHeight), titleStrip,
                          QRect(0, 0, 1, std::min(titleStrip.height(), kTitleStripHeight)));
    if (!titleCentre.isNull())
        painter.drawImage(QPoint(width() / 2 - 20, 0), titleCentre);
    if (!grip.isNull())
        painter.drawImage(QPoint(width() - kGripSquare, height() - kGripSquare), grip);
}

void CVideoDlg::resizeEvent(QResizeEvent*)
{
    // Changes made by this class lay themselves out afterwards, so only resizes made while
    // placing_ is clear get here.
    if (!placing_)
        ApplyLayout();
}

void CVideoDlg::moveEvent(QMoveEvent*)
{
    if (placing_ || fullScreen_)
        return;
    // systemMove_ is set only when startSystemMove succeeded, and it is cleared on the next press
    // or on a mouse move with no buttons held.
    if (systemMove_) {
        // A move the window system runs: snap to the player window as it goes.
        const DockedPosition placed = Dock(pos());
        if (placed.position != pos()) {
            placing_ = true;
            move(placed.position);
            placing_ = false;
        }
    }
    // Every move, snapped or not, reports the new output rectangle.
    TellOutputRect();
}

void CVideoDlg::mousePressEvent(QMouseEvent* event)
{
    systemMove_ = false;
    if (event->button() == Qt::RightButton) {
        if (raiseOtherWindows)
            raiseOtherWindows();
        return;
    }
    if (event->button() != Qt::LeftButton || fullScreen_)
        return;
    const QPoint at = event->position().toPoint();
    // The grip is the 16 px square at the bottom-right corner, where the grip image is drawn.
    const bool onGrip = at.x() >= width() - kGripSquare && at.y() >= height() - kGripSquare;
    QWindow* window = windowHandle();
    if (onGrip) {
        // The window system's resize or move is tried first; the manual drag below runs only when
        // that call returns false or there is no window handle.
        if (window && window->startSystemResize(Qt::BottomEdge | Qt::RightEdge))
            return;
        drag_ = Drag::kResize;
    } else {
        if (window && window->startSystemMove()) {
            systemMove_ = true;
            return;
        }
        drag_ = Drag::kMove;
    }
    // The manual drag works from the press point and the geometry at the press, so each move is
    // measured from the start, not from the last event.
    dragStart_ = event->globalPosition().toPoint();
    dragGeometry_ = geometry();
}

void CVideoDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        systemMove_ = false;
    if (drag_ == Drag::kNone)
        return;
    const QPoint delta = event->globalPosition().toPoint() - dragStart_;
    if (drag_ == Drag::kMove) {
        MoveDocked(dragGeometry_.topLeft() + delta);
    } else {
        // Worked: a 408 x 346 window dragged by (-400, -300) asks for 8 x 46, which LayoutVideo
        // raises to 102 x 90.
        const QSize size = dragGeometry_.size() + QSize(delta.x(), delta.y());
        LayoutVideo(dragGeometry_.x(), dragGeometry_.y(), dragGeometry_.x() + size.width(),
                    dragGeometry_.y() + size.height());
    }
}

void CVideoDlg::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::kNone;
}

void CVideoDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Ends any manual drag before toggling full screen.
    drag_ = Drag::kNone;
    fullScreen_ = fullScreen_ ? 0 : 1;
    SetFullScreen(fullScreen_);
}

void CVideoDlg::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        // Alt+F4 does not close the video window.
        event->accept();
        return;
    }
    // Digits, Backspace, Enter and Esc reach the song-number entry through
    // the program's key filter before they get here.
    QWidget::keyPressEvent(event);
}

void CVideoDlg::closeEvent(QCloseEvent* event)
{
    // The user cannot close the video window; the program deletes it at exit.
    if (event->spontaneous())
        event->ignore();
}
