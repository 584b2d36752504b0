#pragma once

#include "screen/program_state.h"
#include "screen/video_area.h"
#include "screen/video_layout.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

class EngineEvent;
class LyricsLayer;
class Profile;
class VideoSurface;

// The video window: a frameless top-level window with a title strip and a
// resize grip, holding, bottom to top, the video surface, the Flash view's
// slot and the lyrics layer. It fits the picture into itself at an aspect of
// 1.33, keeps the karaoke screen's output over the picture, switches to full
// screen on the nearest monitor (the screen then draws split), docks to the
// player window, passes the video's end and abort on, and saves its place.
class CVideoDlg : public QWidget, public VideoArea {
public:
    // What the window tells the karaoke screen about the picture.
    struct ScreenHooks {
        std::function<void(int width, int height)> setLogicalSize;
        std::function<void(int on)> setSplitMode;
        // Screen position and size of the picture.
        std::function<void(int x, int y, int width, int height)> setOutputRect;
    };

    // `dock` is the video window's docking record; `profile` receives its place at exit.
    CVideoDlg(const PlayState& state, DockOffset& dock, Profile& profile);
    ~CVideoDlg() override;

    // VideoArea: the picture's screen rectangle (the whole window in full
    // screen), the surface the video player draws into, and its visibility.
    QRect GetVideoRect() const override;
    VideoPictureSink* PictureSink() override;
    void ShowPictureSurface(bool show) override;

    int IsFullScreen() const { return fullScreen_; }
    // Places the window at the screen rectangle and lays the picture out.
    void LayoutVideo(int left, int top, int right, int bottom);
    // Sets the full-screen flag and switches to or from full screen.
    void SetFullScreenMode(int on);
    void SetFullScreen(int on);
    // Set by the main frame when it sizes the window to a monitor: the place
    // is then not saved at exit.
    void SetMonitorSized(int on) { monitorSized_ = on; }
    // Writes "Video_Left", "Video_Top", "Video_Width", "Video_Height" unless
    // the window is full screen or monitor-sized (also done at destruction).
    void SavePosition();

    // Moves the lyrics layer to a screen rectangle (the karaoke screen's output).
    void PlaceLyrics(const QRect& screenRect);
    // Moves the window along with the player window it is docked to.
    void MoveWithPlayer(QPoint position);

    VideoSurface* Surface() const { return surface_; }
    QWidget* FlashSlot() const { return flashSlot_; }
    LyricsLayer* Lyrics() const { return lyrics_; }

    // Hooks the main frame fills.
    ScreenHooks screen;
    // The video player's notifications (this window is its picture's event
    // target), passed on unread to the program, which decodes them.
    std::function<void(const EngineEvent& event)> engineEvent;
    // Raises the play-list, player and reserved-list windows, in that order.
    std::function<void()> raiseOtherWindows;
    // The player window's screen rectangle, for docking; empty when it is not shown.
    std::function<QRect()> playerWindowRect;
    // The Flash host follows the picture (x, y, width, height in the window);
    // unset, the Flash slot is simply placed there.
    std::function<void(const QRect& picture)> resizeFlash;

    // The skin images; a missing one draws nothing.
    QImage titleStrip;
    QImage titleCentre;
    QImage grip;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PlacePicture(const QRect& picture);
    void ApplyLayout();
    void MoveDocked(QPoint position);
    DockedPosition Dock(QPoint position);
    void TellOutputRect();
    void Round();

    const PlayState& state_;
    DockOffset& dock_;
    Profile& profile_;
    VideoSurface* surface_;
    QWidget* flashSlot_;
    LyricsLayer* lyrics_;

    QRect savedRect_;
    int fullScreen_ = 0;
    int topMargin_ = 24;
    int bottomMargin_ = 16;
    int monitorSized_ = 0;

    enum class Drag { kNone, kMove, kResize };
    Drag drag_ = Drag::kNone;
    QPoint dragStart_;
    QRect dragGeometry_;
    bool placing_ = false;
    bool systemMove_ = false;
};
