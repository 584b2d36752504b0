/*
 * Frameless, skinned player window. It shows what the controller sets (title, times, play state,
 * speed, volume, channel, track and melody) and hands every button and click to PlayerCommands
 * without acting on playback itself. The buttons come from kButtonSpecs, with faces cut from the
 * two whole-window skin images. Left-button presses are sorted by HitPlayerSpot; position, volume
 * and window drags stay active through flags until release. Moving the window moves the docked
 * companions, and OnDestroy saves the position and play-list state once.
 */
#include "screen/player_window_dlg.h"

#include "platform/profile.h"
#include "platform/windows_font.h"
#include "screen/karaoke_screen_rules.h"
#include "screen/player_commands.h"
#include "screen/program_state.h"
#include "screen/skin_primitives.h"
#include "screen/video_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

using namespace player_layout;

namespace {

// Ties a button id to its rectangle and the member function its click calls.
struct ButtonSpec {
    PlayerButton id;
    Edges place;
    void (CPlayerDlg::*handler)();
};

// The buttons in their order of binding; the first six take their faces
// from the two skins at their own rectangles, the key buttons from images.
constexpr std::array<ButtonSpec, 8> kButtonSpecs{{
    {kButtonOpen, kOpen, &CPlayerDlg::OnOpen},
    {kButtonSetup, kSetup, &CPlayerDlg::OnSetup},
    {kButtonStop, kStop, &CPlayerDlg::OnStop},
    {kButtonPlayPause, kPlayPause, &CPlayerDlg::OnPlayPause},
    {kButtonPrevious, kPrevious, &CPlayerDlg::OnPrevious},
    {kButtonNext, kNext, &CPlayerDlg::OnNext},
    {kButtonKeyDown, kKeyDown, &CPlayerDlg::OnKeyShiftDown},
    {kButtonKeyUp, kKeyUp, &CPlayerDlg::OnKeyShiftUp},
}};
// These indices must match the order of kButtonSpecs: the first six get faces cut from the skins,
// and reordering the table breaks the play and key face lookups.
constexpr std::size_t kSkinCutButtons = 6;
constexpr std::size_t kPlayPauseIndex = 3;
constexpr std::size_t kKeyDownIndex = 6;
constexpr std::size_t kKeyUpIndex = 7;

// Profile section that OnDestroy writes the saved window state to.
const QString kSection = QStringLiteral("Setup");

QPixmap Cut(const QPixmap& skin, const Edges& part)
{
    return CopyBitmapPart(skin, part.left, part.top, part.right, part.bottom);
}

}  // namespace

// Buttons must exist before SetSkin and UpdateMediaControls, since both set faces or visibility on
// buttons_ entries. The timer then calls OnTimer with kDisplayTimerId every kDisplayTickMs.
CPlayerDlg::CPlayerDlg(const PlayState& play, const AppSettings& settings, Profile& profile, Dialogs& dialogs,
                       PlayerCommands& commands, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      play_(play),
      settings_(settings),
      profile_(profile),
      dialogs_(dialogs),
      commands_(commands)
{
    setWindowTitle(QStringLiteral("Sonadri"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kWidth, kHeight);
    timeFont_ = WindowsFont(QStringLiteral("Times New Roman"), 24, 700);
    titleFont_ = WindowsFont(QStringLiteral("Arial"), 22, 700);
    // buttons_[i] belongs to kButtonSpecs[i]; button() and the index constants rely on this.
    for (std::size_t i = 0; i < kButtonSpecs.size(); ++i)
        buttons_[i] = MakeButton(kButtonSpecs[i].id, kButtonSpecs[i].place, kButtonSpecs[i].handler);
    SetSkin(LoadPlayerSkin());
    MakeRoundedWindow(this, kCorner);
    UpdateMediaControls();
    SetTitle(kIdleTitle);
    statusText_ = kStartStatus;
    // The default menu runner shows the menu through RunPlayerMenu.
    menuRunner_ = [](QMenu& menu, QPoint at) { return RunPlayerMenu(menu, at); };
    displayTimer_.setInterval(kDisplayTickMs);
    QObject::connect(&displayTimer_, &QTimer::timeout, this, [this] { OnTimer(kDisplayTimerId); });
    displayTimer_.start();
}

CPlayerDlg::~CPlayerDlg() = default;

COwnerDrawButton* CPlayerDlg::MakeButton(PlayerButton id, const Edges& place, void (CPlayerDlg::*handler)())
{
    auto* button = new COwnerDrawButton(this);
    // The object name is the button id as a number.
    button->setObjectName(QString::number(id));
    button->setGeometry(place.rect());
    // Keys belong to the song-number entry (the program's key filter hands
    // them over), never to a button: Space is a character, not a click.
    button->setFocusPolicy(Qt::NoFocus);
    // The member pointer is captured and called on this window at each click.
    QObject::connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

// Linear search over the table; an id with no entry gives null.
COwnerDrawButton* CPlayerDlg::button(PlayerButton id) const
{
    for (std::size_t i = 0; i < kButtonSpecs.size(); ++i)
        if (kButtonSpecs[i].id == id)
            return buttons_[i];
    return nullptr;
}

// CutFaces must run before ApplyPlayFaces, which reads the playFaces_ that CutFaces fills.
void CPlayerDlg::SetSkin(const PlayerSkin& skin)
{
    skin_ = skin;
    CutFaces();
    buttons_[kKeyDownIndex]->SetBitmaps(skin_.keyDown, skin_.keyDown);
    buttons_[kKeyUpIndex]->SetBitmaps(skin_.keyUp, skin_.keyUp);
    ApplyPlayFaces();
    update();
    for (COwnerDrawButton* each : buttons_)
        each->update();
}

void CPlayerDlg::CutFaces()
{
    titleBandFace_ = Cut(skin_.normal, kTitleBand);
    for (std::size_t i = 0; i < kSkinCutButtons; ++i) {
        const Edges& place = kButtonSpecs[i].place;
        buttonFaces_[i] = {Cut(skin_.normal, place), Cut(skin_.pressed, place)};
        buttons_[i]->SetBitmaps(buttonFaces_[i].normal, buttonFaces_[i].pressed);
    }
    // A copy of the cut play face, so ApplyPlayFaces can switch back from the pause images.
    playFaces_ = buttonFaces_[kPlayPauseIndex];
    playListFaces_ = {Cut(skin_.normal, kPlayListToggle), Cut(skin_.pressed, kPlayListToggle)};
}

void CPlayerDlg::ApplyPlayFaces()
{
    COwnerDrawButton* playPause = buttons_[kPlayPauseIndex];
    // While playing, the button shows the pause images; stopped or paused shows the play face.
    if (playState_ == kPlayPlaying)
        playPause->SetBitmaps(skin_.pauseNormal, skin_.pausePressed);
    else
        playPause->SetBitmaps(playFaces_.normal, playFaces_.pressed);
    playPause->update();
}

void CPlayerDlg::MeasureTitle(const QString& title)
{
    // The width is measured on the bounded text, not the text as given.
    title_ = BoundedText(title, kTextCapacity);
    titleWidth_ = QFontMetrics(titleFont_).horizontalAdvance(title_);
}

void CPlayerDlg::SetTitle(const QString& title)
{
    MeasureTitle(title);
}

void CPlayerDlg::ResetPosition()
{
    elapsedMs_ = 0;
    totalMs_ = 0;
    dragOffset_ = 0;
    // Measured, so that the prompt is centred like any title.
    MeasureTitle(kIdleTitle);
}

void CPlayerDlg::SetTimes(int elapsedMs, int totalMs)
{
    elapsedMs_ = elapsedMs;
    totalMs_ = totalMs;
}

void CPlayerDlg::SetPlayState(int state)
{
    playState_ = state;
    ApplyPlayFaces();
}

void CPlayerDlg::UpdateMediaControls()
{
    // The key buttons are shown only for MIDI; the melody and strip areas repaint to follow.
    const MediaControls shown = MediaControlsFor(play_.playing, play_.mediaKind);
    buttons_[kKeyDownIndex]->setVisible(shown.midi);
    buttons_[kKeyUpIndex]->setVisible(shown.midi);
    midiShown_ = shown.midi ? 1 : 0;
    audioStripShown_ = shown.audioStrip ? 1 : 0;
    update(kMelody.rect());
    update(kAudioStrip.rect());
}

void CPlayerDlg::SetSeekable(bool seekable)
{
    seekable_ = seekable;
    update();
}

void CPlayerDlg::SetSpeedText(double factor)
{
    statusText_ = BoundedText(QString::asprintf("Speed: %.02fX", factor), kSpeedTextCapacity);
    // A longer countdown than the volume's 1.
    statusCountdown_ = 2;
}

void CPlayerDlg::SetVolume(int percent)
{
    // Out-of-range input is clamped before it is shown and handed on, e.g. 120 becomes 100.
    percent = std::clamp(percent, 0, 100);
    statusCountdown_ = 1;
    volumeThumb_ = VolumeThumbForPercent(percent);
    update(kVolumeSlider.rect());
    statusText_ = QString::asprintf("Volume: %d%%", percent);
    if (volumeHandler_)
        volumeHandler_(percent);
}

void CPlayerDlg::SetVolumeFromX(int x)
{
    volumeThumb_ = VolumeThumbAtX(x);
    update(kVolumeSlider.rect());
    // The percent comes from the thumb position, so the handler gets the slider's value for that
    // x.
    const int percent = VolumePercentForThumb(volumeThumb_);
    statusText_ = QString::asprintf("Volume: %d%%", percent);
    if (volumeHandler_)
        volumeHandler_(percent);
}

void CPlayerDlg::SetAudioChannel(int index, bool notify)
{
    channel_ = index;
    update(kAudioStrip.rect());
    if (notify && channelHandler_)
        channelHandler_(index == 0 ? 0 : index == 1 ? 1 : 2);
}

void CPlayerDlg::SetAudioTrack(int index, bool notify)
{
    track_ = index;
    update(kAudioStrip.rect());
    // The handler is 1-based: track 0 becomes stream 1.
    if (notify && trackHandler_)
        trackHandler_(index + 1);
}

void CPlayerDlg::SetMelodyState(int state)
{
    melody_ = state;
    update(kMelody.rect());
}

void CPlayerDlg::SetPlayListShowCode(int code)
{
    // Any other saved show command shows the play list here, so the switch
    // says shown (and its first click hides it).
    playListShow_ = code == kPlayListHidden ? kPlayListHidden : kPlayListShown;
    update(kPlayListToggle.rect());
}

void CPlayerDlg::OnStop()
{
    commands_.OnStop();
    // The stop face is set at once rather than waiting for the controller.
    SetPlayState(kPlayStopped);
}

void CPlayerDlg::OnPrevious()
{
    commands_.OnPrevious();
}

void CPlayerDlg::OnPlayPause()
{
    // What it does is the program's to decide; the face follows its play state.
    commands_.PlayOrPause();
}

void CPlayerDlg::OnNext()
{
    commands_.OnNextSong();
}

void CPlayerDlg::OnOpen()
{
    commands_.OpenSongFile(this);
}

void CPlayerDlg::OnSetup()
{
    commands_.OnSetup(this);
}

void CPlayerDlg::OnKeyShiftDown()
{
    commands_.OnKeyShiftDown();
}

void CPlayerDlg::OnKeyShiftUp()
{
    commands_.OnKeyShiftUp();
}

void CPlayerDlg::OnLButtonDown(QPoint at)
{
    // Each spot returns after its action; only kElsewhere goes on to move the window.
    const PlayerSpot spot = HitPlayerSpot(at);
    switch (spot) {
    case PlayerSpot::kClose:
        OnExit();
        return;
    case PlayerSpot::kMinimise:
        OnMinimise();
        return;
    case PlayerSpot::kMenu:
        ShowContextMenu();
        return;
    case PlayerSpot::kMelody:
        commands_.ToggleMelody();
        update(kMelody.rect());
        return;
    case PlayerSpot::kPlayListToggle: {
        // The new state is also what OnDestroy saves.
        playListShow_ = playListShow_ == kPlayListShown ? kPlayListHidden : kPlayListShown;
        if (QWidget* playList = commands_.Companions().playList)
            playList->setVisible(playListShow_ == kPlayListShown);
        update(kPlayListToggle.rect());
        return;
    }
    case PlayerSpot::kPositionBar:
        // A press on the bar does nothing unless the song is seekable.
        if (seekable_) {
            positionDragging_ = true;
            dragOffset_ = PositionDragOffsetAtPress(at.x());
        }
        return;
    case PlayerSpot::kVolumeSlider:
        volumeDragging_ = true;
        SetVolumeFromX(at.x());
        return;
    case PlayerSpot::kChannel0:
    case PlayerSpot::kChannel1:
    case PlayerSpot::kChannel2:
        // Relies on kChannel0..kChannel2 and kTrack0..kTrack1 being consecutive in the enum, which
        // gives indices 0..2 and 0..1.
        SetAudioChannel(static_cast<int>(spot) - static_cast<int>(PlayerSpot::kChannel0), true);
        return;
    case PlayerSpot::kTrack0:
    case PlayerSpot::kTrack1:
        SetAudioTrack(static_cast<int>(spot) - static_cast<int>(PlayerSpot::kTrack0), true);
        return;
    case PlayerSpot::kElsewhere:
        break;
    }
    if (QWidget* reservedList = commands_.Companions().reservedList)
        reservedList->raise();
    QWindow* window = windowHandle();
    // When the platform moves the window itself, no manual drag is tracked.
    if (window && window->startSystemMove())
        return;
    // No window manager to move it: the window follows the pointer itself.
    windowDragging_ = true;
    dragStartGlobal_ = mapToGlobal(at);
    dragStartPos_ = pos();
}

void CPlayerDlg::OnMouseMove(QPoint at)
{
    if (positionDragging_)
        dragOffset_ = PositionDragOffsetAtMove(at.x());
    else if (volumeDragging_)
        SetVolumeFromX(at.x());
}

void CPlayerDlg::OnLButtonUp(QPoint at)
{
    if (positionDragging_) {
        positionDragging_ = false;
        // The seek happens only on release, with a time derived from the drag offset and the total
        // time.
        commands_.SeekVideo(DragTimeMs(dragOffset_, totalMs_));
    } else if (volumeDragging_) {
        volumeDragging_ = false;
        SetVolumeFromX(at.x());
    }
}

void CPlayerDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // While minimised, a click only restores the window and starts no action.
    if (windowState() & Qt::WindowMinimized) {
        // Still on screen without a window manager: a click brings it back.
        showNormal();
        return;
    }
    OnLButtonDown(event->position().toPoint());
}

void CPlayerDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (windowDragging_) {
        // Moves by the pointer's travel since the press: pressed at global (100,100) with the
        // window at (50,50), the pointer at (130,90) places it at (80,40).
        move(dragStartPos_ + (event->globalPosition().toPoint() - dragStartGlobal_));
        return;
    }
    OnMouseMove(event->position().toPoint());
}

void CPlayerDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Releasing after a manual move only ends the drag; OnLButtonUp is not reached.
    if (windowDragging_) {
        windowDragging_ = false;
        return;
    }
    OnLButtonUp(event->position().toPoint());
}

void CPlayerDlg::moveEvent(QMoveEvent*)
{
    MoveDockedWindows(pos());
}

void CPlayerDlg::MoveDockedWindows(QPoint to)
{
    const PlayerCompanions companions = commands_.Companions();
    // The reserved list always moves when it exists; the play list and video move only when the
    // plan gives them a place.
    const DockMoves moves = PlanDockMoves(to, settings_.playListDock, settings_.videoDock);
    if (companions.reservedList)
        companions.reservedList->move(moves.reservedList);
    if (moves.playList && companions.playList)
        companions.playList->move(*moves.playList);
    // The video window tells the karaoke screen its picture's new place; a
    // full-screen one stays on its monitor.
    if (moves.video && companions.video && !companions.video->IsFullScreen())
        companions.video->MoveWithPlayer(*moves.video);
}

void CPlayerDlg::closeEvent(QCloseEvent* event)
{
    // Only the program closes the player window; the window manager's close
    // would leave the program without its controls.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    OnDestroy();
    event->accept();
}

void CPlayerDlg::OnDestroy()
{
    // Repeated calls return early, so the timer stops and the profile is written only once.
    if (destroyed_)
        return;
    destroyed_ = true;
    displayTimer_.stop();
    profile_.WriteInt(kSection, QStringLiteral("Player_Left"), pos().x());
    profile_.WriteInt(kSection, QStringLiteral("Player_Top"), pos().y());
    profile_.WriteInt(kSection, QStringLiteral("PlayList_Show"), playListShow_);
}
