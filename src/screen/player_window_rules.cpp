/*
 * Pure functions turn the player window's fixed layout into its decisions: what a click hits, the
 * time text, the position and volume thumb offsets, the title's scroll and where docked windows
 * go. They keep no state of their own. The scroll's state goes in and comes back, so the caller
 * must store the returned Marquee for the scroll to move on. Position offsets run 0..378 pixels
 * and volume offsets 0..50.
 */
#include "screen/player_window_rules.h"

#include <algorithm>
#include <cmath>

using namespace player_layout;

namespace {

// The scroll's turning points, in offset pixels.
constexpr int kLeftOvershoot = 10;  // direction 0 turns at -10 - overflow
constexpr int kRightTurn = 38;      // direction 1 turns here
constexpr int kRestartOffset = 28;  // and starts back from here
constexpr int kTitleLeft = 18;      // the title's left end when not scrolled

// Titles are centred over 418 px, not over the band: a title of the fit width 380 starts at 19.
constexpr int kCentringWidth = 418;

}  // namespace

// Nothing playing gives neither control set; a MIDI song gives the key and melody controls, any
// other kind the channel and track strip.
MediaControls MediaControlsFor(int playing, int mediaKind)
{
    if (!playing)
        return {};
    const bool midi = mediaKind == kMediaMidi;
    return {midi, !midi};
}

// The close and minimise spots include their edges and are tested first. The other spots exclude
// theirs, so x 14 on the position bar falls through to kElsewhere.
PlayerSpot HitPlayerSpot(QPoint p)
{
    if (kCloseSpot.Contains(p))
        return PlayerSpot::kClose;
    if (kMinimiseSpot.Contains(p))
        return PlayerSpot::kMinimise;
    if (kMenuIcon.StrictlyContains(p))
        return PlayerSpot::kMenu;
    if (kMelody.StrictlyContains(p))
        return PlayerSpot::kMelody;
    if (kPlayListToggle.StrictlyContains(p))
        return PlayerSpot::kPlayListToggle;
    if (kPositionBar.StrictlyContains(p))
        return PlayerSpot::kPositionBar;
    if (kVolumeSlider.StrictlyContains(p))
        return PlayerSpot::kVolumeSlider;
    for (int i = 0; i < static_cast<int>(kChannels.size()); ++i)
        if (kChannels[i].StrictlyContains(p))
            return static_cast<PlayerSpot>(static_cast<int>(PlayerSpot::kChannel0) + i);
    for (int i = 0; i < static_cast<int>(kTracks.size()); ++i)
        if (kTracks[i].StrictlyContains(p))
            return static_cast<PlayerSpot>(static_cast<int>(PlayerSpot::kTrack0) + i);
    return PlayerSpot::kElsewhere;
}

QString FormatPlayerTime(int firstMs, int totalMs)
{
    // Hours are dropped by the modulo: 3725000 ms gives 3725 % 3600 = 125 s, read as 02:05.
    const auto minutes = [](int ms) { return (std::max(ms, 0) / 1000 % 3600) / 60; };
    const auto seconds = [](int ms) { return std::max(ms, 0) / 1000 % 60; };
    return QString::asprintf("%02d:%02d / %02d:%02d", minutes(firstMs), seconds(firstMs), minutes(totalMs),
                             seconds(totalMs));
}

int DragTimeMs(int dragOffset, int totalMs)
{
    // An offset of 378 stands for the whole song; smaller offsets truncate towards zero.
    return static_cast<int>(std::trunc(static_cast<double>(dragOffset) / kPositionTravel * totalMs));
}

int PositionFill(int elapsedMs, int totalMs)
{
    if (totalMs <= 0)
        return 0;
    // Elapsed times past the total clamp to 378, and negative ones clamp to 0.
    const double fill = std::trunc(static_cast<double>(elapsedMs) / totalMs * kPositionTravel);
    return static_cast<int>(std::clamp(fill, 0.0, static_cast<double>(kPositionTravel)));
}

int PositionDragOffsetAtPress(int x)
{
    // A press past x 392 jumps to the full travel. Elsewhere the thumb is centred on the pointer:
    // x 100 gives 100 - 14 - 6 = 80.
    if (x > kPositionBar.right - kThumbWidth)
        return kPositionTravel;
    return std::max(x - kPositionBar.left - kThumbWidth / 2, 0);
}

int PositionDragOffsetAtMove(int x)
{
    // Unlike the press, a move also clamps at the top: x 500 gives 378.
    return std::clamp(x - kPositionBar.left - kThumbWidth / 2, 0, kPositionTravel);
}

int VolumeThumbForPercent(int percent)
{
    if (percent >= 100)
        return kVolumeTravel;
    if (percent <= 0)
        return 0;
    // A float product truncates, so 33% gives 0.33 × 50 = 16.5, and the thumb sits at 16.
    return static_cast<int>(std::trunc(static_cast<float>(percent / 100.0) * 50.0));
}

int VolumeThumbAtX(int x)
{
    if (x < kVolumeSlider.left)
        return 0;
    if (x > kVolumeSlider.right - kThumbWidth)
        return kVolumeTravel;
    // A thumb's left edge follows the pointer until x 310: x 285 gives 25.
    return x - kVolumeSlider.left;
}

int VolumePercentForThumb(int thumb)
{
    // The share of the travel, truncated to a whole percent.
    return std::clamp(thumb, 0, kVolumeTravel) * 100 / kVolumeTravel;
}

MarqueeStep StepMarquee(Marquee marquee, int overflow)
{
    const int before = marquee.offset;
    if (marquee.direction == 0) {
        // Leftward, the offset falls by 1 per tick until it reaches -10 - overflow, then jumps to
        // -overflow and turns right. Rightward, it rises to 38 and then restarts at 28 heading
        // left.
        if (marquee.offset > -kLeftOvershoot - overflow) {
            --marquee.offset;
        } else {
            marquee.direction = 1;
            marquee.offset = -overflow;
        }
    } else {
        if (marquee.offset < kRightTurn) {
            ++marquee.offset;
        } else {
            marquee.direction = 0;
            marquee.offset = kRestartOffset;
        }
    }
    // The title is drawn at the offset from before the step, held between 18 - overflow and 18.
    // Offsets beyond that range keep the title still at one end, which makes the pauses at each
    // turn.
    int x = before;
    if (marquee.offset <= kTitleLeft - overflow)
        x = kTitleLeft - overflow;
    else if (marquee.offset >= kTitleLeft)
        x = kTitleLeft;
    return {marquee, x};
}

int CentredTitleLeft(int titleWidth)
{
    return (kCentringWidth - titleWidth) / 2;
}

DockMoves PlanDockMoves(QPoint player, const DockOffset& playList, const DockOffset& video)
{
    DockMoves moves;
    // The reserved list always follows, 180 px below; the play list and the video move only when
    // docked and are left empty otherwise.
    moves.reservedList = player + QPoint(0, kReservedListBelow);
    if (playList.docked)
        moves.playList = player + QPoint(playList.dx, playList.dy);
    if (video.docked)
        moves.video = player + QPoint(video.dx, video.dy);
    return moves;
}
