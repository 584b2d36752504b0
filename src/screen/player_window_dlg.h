#pragma once

#include "screen/player_skin.h"
#include "screen/player_window.h"
#include "screen/player_window_rules.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class COwnerDrawButton;
class Dialogs;
class PlayerCommands;
class Profile;
class QMenu;
struct AppSettings;
struct PlayState;

// The player window's menu items, by command id.
enum PlayerMenuId : int {
    kMenuAbout = 1224,
    kMenuHelp = 1225,
    kMenuSetup = 1226,
    kMenuAlwaysOnTop = 1227,
    kMenuExit = 1230,
    kMenuCheckUpdate = 1231,
};

// The question Exit asks while a song is loaded.
inline const QString kExitQuestion =
    QStringLiteral("Nhạc đang chơi.  Bạn có thực sự muốn kết thúc chương trình này không?");

// The menu as the menu icon opens it: items in order, a separator without an
// id; "Luôn ở Trên" carries a check mark while always-on-top is on. Each
// action's data is its command id.
std::unique_ptr<QMenu> BuildPlayerMenu(bool alwaysOnTop, QWidget* parent = nullptr);
// Shows `menu` modally at the screen point `at`; the chosen item's id, or 0.
int RunPlayerMenu(QMenu& menu, QPoint at);

// The skinned control window the singer holds in hand: a frameless 416 x 181
// window with the transport buttons, the scrolling title, the time and the
// position bar, the volume slider, the key and melody controls of MIDI
// songs, the channel and track strip of the others, the play-list switch,
// the menu, and minimise and close spots. It never plays anything itself:
// every control calls PlayerCommands, and the controller drives it through
// PlayerWindow. The title band, the time and the position bar change only
// at the 500 ms display tick.
class CPlayerDlg : public QWidget, public PlayerWindow {
public:
    static constexpr int kDisplayTimerId = 1300;
    static constexpr int kDisplayTickMs = 500;

    // What the tick last put on the title band, the time and the bar.
    struct Display {
        QString bandText;
        bool bandIsStatus = false;  // the status text, centred
        int bandX = 0;              // where the title starts (not for a status)
        QString timeText;           // empty: no time shown
        std::uint32_t timeColor = kTimeColor;
        bool barShown = false;      // the position bar with its fill and thumb
        int barFill = 0;            // fill width and thumb offset, pixels
    };
    // How the menu is shown: returns the chosen command id, 0 for none.
    using MenuRunner = std::function<int(QMenu& menu, QPoint at)>;

    // `play` and `settings` are the program's state (the play state and kind,
    // the docking records); `profile` receives the window's place when it
    // closes. Everything passed in outlives the window. The window starts
    // with the program's skin, "Xin Chọn Bài Hát" and its display tick.
    CPlayerDlg(const PlayState& play, const AppSettings& settings, Profile& profile, Dialogs& dialogs,
               PlayerCommands& commands, QWidget* parent = nullptr);
    ~CPlayerDlg() override;

    // Replaces the skin images (tests give their own) and cuts the faces anew.
    void SetSkin(const PlayerSkin& skin);
    // Replaces the menu's modal run (tests answer it).
    void SetMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }

    // PlayerWindow.
    void SetTitle(const QString& title) override;
    void ResetPosition() override;
    void SetTimes(int elapsedMs, int totalMs) override;
    int ElapsedMs() const override { return elapsedMs_; }
    int TotalMs() const override { return totalMs_; }
    void SetPlayState(int state) override;
    void UpdateMediaControls() override;
    void SetSeekable(bool seekable) override;
    void SetSpeedText(double factor) override;
    void SetVolume(int percent) override;
    void SetAudioChannel(int index, bool notify) override;
    void SetAudioTrack(int index, bool notify) override;
    void SetMelodyState(int state) override;
    void SetVolumeHandler(VolumeHandler handler) override { volumeHandler_ = std::move(handler); }
    void SetTrackHandler(TrackHandler handler) override { trackHandler_ = std::move(handler); }
    void SetChannelHandler(ChannelHandler handler) override { channelHandler_ = std::move(handler); }

    // The play-list window's show code (5 shown, 0 hidden; any other code is
    // taken as shown), kept and saved as "PlayList_Show"; setting it repaints
    // the switch.
    void SetPlayListShowCode(int code);
    int playListShowCode() const { return playListShow_; }

    // The display tick: other ids are ignored.
    void OnTimer(int timerId);

    // Button commands.
    void OnStop();
    void OnPrevious();
    void OnPlayPause();
    void OnNext();
    void OnOpen();
    void OnSetup();
    void OnKeyShiftDown();
    void OnKeyShiftUp();

    // Mouse input on the window's surface, in client pixels.
    void OnLButtonDown(QPoint at);
    void OnMouseMove(QPoint at);
    void OnLButtonUp(QPoint at);
    // The volume thumb under the pointer at client x, and the volume it gives.
    void SetVolumeFromX(int x);

    // The menu and its commands.
    void ShowContextMenu();
    void OnMenuCommand(int id);
    void OnAbout();
    void OnCheckUpdate();
    void OnHelp();
    void OnAlwaysOnTop();
    void OnExit();
    // The minimise spot: the player is minimised and the other windows hide
    // until it comes back.
    void OnMinimise();

    // What the window shows, for its tests.
    const Display& display() const { return display_; }
    const QString& title() const { return title_; }
    int titleWidth() const { return titleWidth_; }
    const QString& statusText() const { return statusText_; }
    int playState() const { return playState_; }
    bool midiControlsShown() const { return midiShown_; }
    bool audioStripShown() const { return audioStripShown_; }
    bool seekable() const { return seekable_; }
    bool positionDragging() const { return positionDragging_; }
    int positionDragOffset() const { return dragOffset_; }
    bool volumeDragging() const { return volumeDragging_; }
    int volumeThumb() const { return volumeThumb_; }
    int channel() const { return channel_; }
    int track() const { return track_; }
    int melody() const { return melody_; }
    bool alwaysOnTop() const { return alwaysOnTop_; }
    COwnerDrawButton* button(PlayerButton id) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Faces {
        QPixmap normal;
        QPixmap pressed;
    };

    COwnerDrawButton* MakeButton(PlayerButton id, const Edges& place, void (CPlayerDlg::*handler)());
    void CutFaces();
    void ApplyPlayFaces();
    void MeasureTitle(const QString& title);
    void DrawTitle();
    void DrawTimeAndBar();
    void PaintSkin(QPainter& painter) const;
    void PaintControls(QPainter& painter) const;
    void PaintTitleBand(QPainter& painter) const;
    void PaintTime(QPainter& painter) const;
    void PaintPositionBar(QPainter& painter) const;
    QRect TimeRect(const QString& text) const;
    void MoveDockedWindows(QPoint to);
    void RestoreHiddenWindows();
    void OnDestroy();

    const PlayState& play_;
    const AppSettings& settings_;
    Profile& profile_;
    Dialogs& dialogs_;
    PlayerCommands& commands_;

    PlayerSkin skin_;
    QPixmap titleBandFace_;
    Faces playFaces_;
    Faces playListFaces_;
    std::array<COwnerDrawButton*, 8> buttons_{};
    std::array<Faces, 8> buttonFaces_{};

    QFont timeFont_;
    QFont titleFont_;
    QTimer displayTimer_;
    MenuRunner menuRunner_;
    VolumeHandler volumeHandler_;
    TrackHandler trackHandler_;
    ChannelHandler channelHandler_;

    int midiShown_ = 0;
    int audioStripShown_ = 0;
    bool seekable_ = false;
    bool positionDragging_ = false;
    int dragOffset_ = 0;
    bool volumeDragging_ = false;
    int statusCountdown_ = 0;
    int volumeThumb_ = player_layout::kVolumeTravel;
    int channel_ = 0;
    int track_ = 0;
    int playState_ = kPlayStopped;
    int melody_ = 0;
    int elapsedMs_ = 0;
    int totalMs_ = 0;
    int playListShow_ = kPlayListShown;
    Marquee marquee_;
    QString title_;
    QString statusText_ = kStartStatus;
    int titleWidth_ = 0;
    bool alwaysOnTop_ = false;
    Display display_;

    // The window's own drag, where no window manager moves it.
    bool windowDragging_ = false;
    QPoint dragStartGlobal_;
    QPoint dragStartPos_;
    // The windows hidden while the player is minimised.
    std::vector<QPointer<QWidget>> hiddenWhileMinimised_;
    bool destroyed_ = false;
};
