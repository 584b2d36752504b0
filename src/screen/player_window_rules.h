#pragma once

#include "screen/program_state.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The player window's fixed geometry and the decisions it makes, as plain
// values and functions: what a click hits, the time text, the title's
// scroll, the volume and position thumbs, where docked windows go.

// A rectangle given by its edges, as the window's layout gives them; right
// and bottom lie outside it.
struct Edges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    // Inside with every edge excluded (left < x < right, top < y < bottom).
    constexpr bool StrictlyContains(QPoint p) const
    {
        return left < p.x() && p.x() < right && top < p.y() && p.y() < bottom;
    }
    QRect rect() const { return QRect(left, top, width(), height()); }
};

// A spot given by its inclusive pixel ranges.
struct Spot {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr bool Contains(QPoint p) const
    {
        return left <= p.x() && p.x() <= right && top <= p.y() && p.y() <= bottom;
    }
};

namespace player_layout {

inline constexpr int kWidth = 416;
inline constexpr int kHeight = 181;
inline constexpr int kCorner = 16;

inline constexpr Edges kTitleBand{14, 56, 400, 86};
inline constexpr int kTimeCentreX = 208;
inline constexpr int kTimeTop = 90;
inline constexpr Edges kPositionBar{14, 113, 404, 126};
inline constexpr Edges kVolumeSlider{260, 144, 322, 156};
inline constexpr int kThumbWidth = 12;
// How far the thumbs travel, in pixels.
inline constexpr int kPositionTravel = kPositionBar.width() - kThumbWidth;  // 378
inline constexpr int kVolumeTravel = kVolumeSlider.width() - kThumbWidth;   // 50
inline constexpr int kFillHeight = 7;
inline constexpr int kFillDrop = 3;  // the fill lies this far below a bar's top
inline constexpr int kThumbHeight = 13;

inline constexpr Edges kMelody{102, 92, 126, 111};
inline constexpr Edges kKeyDown{12, 92, 36, 111};
inline constexpr Edges kKeyUp{66, 92, 90, 111};
// The strip ends 6 pixels inside the display's edge (x 410), as the
// position bar does, so that its last button is whole.
inline constexpr Edges kAudioStrip{290, 96, 404, 107};
inline constexpr std::array<Edges, 3> kChannels{{{290, 96, 310, 107}, {312, 96, 332, 107}, {334, 96, 354, 107}}};
inline constexpr std::array<Edges, 2> kTracks{{{362, 96, 382, 107}, {384, 96, 404, 107}}};

inline constexpr Edges kOpen{326, 136, 361, 165};
inline constexpr Edges kSetup{370, 136, 405, 165};
inline constexpr Edges kStop{20, 131, 54, 166};
inline constexpr Edges kPlayPause{128, 125, 173, 171};
inline constexpr Edges kPrevious{84, 131, 119, 166};
inline constexpr Edges kNext{182, 131, 217, 166};
inline constexpr Edges kPlayListToggle{369, 20, 393, 44};
inline constexpr Edges kMenuIcon{8, 0, 28, 22};
inline constexpr Edges kBadge{257, 0, 257 + 28, 21};

inline constexpr Spot kMinimiseSpot{361, 2, 375, 16};
inline constexpr Spot kCloseSpot{388, 2, 402, 16};

// The title scrolls once it is wider than this.
inline constexpr int kTitleFitWidth = 380;
// The reserved-list window sits this far below the player window's top.
inline constexpr int kReservedListBelow = 180;

}  // namespace player_layout

// The window's buttons, by their command ids.
enum PlayerButton : int {
    kButtonPlayPause = 990,
    kButtonStop = 1001,
    kButtonOpen = 1002,
    kButtonSetup = 1003,
    kButtonPrevious = 1023,
    kButtonNext = 1024,
    kButtonKeyUp = 1056,
    kButtonKeyDown = 1058,
};

// The play-list window's show codes: shown, hidden.
inline constexpr int kPlayListShown = 5;
inline constexpr int kPlayListHidden = 0;

// The texts the window shows.
inline const QString kIdleTitle = QStringLiteral("Xin Chọn Bài Hát");
inline const QString kStartStatus = QStringLiteral("Volume : 100%");
// Buffer sizes in UTF-16 units, the terminator included (see BoundedText).
inline constexpr int kTextCapacity = 256;       // title and status texts
inline constexpr int kSpeedTextCapacity = 20;

// The text colours (COLORREF).
inline constexpr std::uint32_t kTimeColor = 0xFFD1B2;      // RGB(178,209,255)
inline constexpr std::uint32_t kDragTimeColor = 0xF25EE8;  // RGB(232,94,242)
inline constexpr std::uint32_t kTitleColor = 0xFFFFFF;

// What a left click on the window's own surface (not on a button) hits, in
// the order the spots are tested.
enum class PlayerSpot {
    kClose,
    kMinimise,
    kMenu,
    kMelody,
    kPlayListToggle,
    kPositionBar,
    kVolumeSlider,
    kChannel0,
    kChannel1,
    kChannel2,
    kTrack0,
    kTrack1,
    kElsewhere,  // the window is dragged from there
};
PlayerSpot HitPlayerSpot(QPoint client);

// The controls the song now playing offers: the key and melody controls of
// a MIDI song, the channel and track strip of the others; none while
// nothing plays.
struct MediaControls {
    bool midi = false;
    bool audioStrip = false;
    bool operator==(const MediaControls&) const = default;
};
MediaControls MediaControlsFor(int playing, int mediaKind);

// "mm:ss / mm:ss" of two times in ms; hours are dropped (3725 s reads 02:05),
// negative times read as 0.
QString FormatPlayerTime(int firstMs, int totalMs);

// The time in ms a position-thumb offset (0..378 px) stands for in a song of
// `totalMs`.
int DragTimeMs(int dragOffset, int totalMs);
// The position bar's fill in pixels, 0..378, for `elapsedMs` of `totalMs`.
int PositionFill(int elapsedMs, int totalMs);
// The thumb offset a press at client x starts a position drag with, and the
// one a mouse move at x gives while dragging.
int PositionDragOffsetAtPress(int x);
int PositionDragOffsetAtMove(int x);

// The volume thumb's offset (0..50 px) for a volume of 0..100 (clamped).
int VolumeThumbForPercent(int percent);
// The volume thumb's offset for the pointer at client x.
int VolumeThumbAtX(int x);
// The volume (0..100) a thumb offset stands for.
int VolumePercentForThumb(int thumb);

// The title's ping-pong scroll: one step per display tick while the title is
// `overflow` pixels wider than the band shows.
struct Marquee {
    int direction = 0;  // 0 towards the left, 1 towards the right
    int offset = 0;
    bool operator==(const Marquee&) const = default;
};
struct MarqueeStep {
    Marquee next;
    int x = 0;  // where the title's left end is drawn, client pixels
};
MarqueeStep StepMarquee(Marquee marquee, int overflow);

// Where a title no wider than the band's fit width starts, client x.
int CentredTitleLeft(int titleWidth);

// Where the windows that go with the player window move when it moves to
// `player` (its top-left corner, screen pixels).
struct DockMoves {
    QPoint reservedList;
    std::optional<QPoint> playList;  // only when docked
    std::optional<QPoint> video;     // only when docked
};
DockMoves PlanDockMoves(QPoint player, const DockOffset& playList, const DockOffset& video);
