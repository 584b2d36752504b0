#pragma once

// The karaoke screen's decisions as plain functions over plain values: singer
// marks, the wipe speed, the typed number, font sizes, which colour fills the
// background and what the corner of the screen shows. The renderer calls them;
// they draw nothing.

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

// Capacities of the screen's texts in UTF-16 units, terminator included; a
// copy keeps at most one unit less.
inline constexpr int kLineCapacity = 256;          // lyric lines, sung text, titles, look-up, queue
inline constexpr int kScoreCommentCapacity = 64;
inline constexpr int kScoreDigitsCapacity = 12;
inline constexpr int kFaceCapacity = 32;
inline constexpr int kStatusCapacity = 32;
inline constexpr int kNumberCapacity = 16;

// At most capacity - 1 units of `text`; a surrogate pair cut in half loses its first half.
QString BoundedText(const QString& text, int capacity);

// Removes a singer mark ("M:", "F:" or "D:" at the start of a text of at least
// three units) in place; a blank after the colon stays. Returns whether it did.
bool StripSingerPrefix(QString& text);
// The letter of a text whose second unit is ':', whatever the letter.
std::optional<QChar> MarkLetter(const QString& text);
// 'M' 0, 'F' 1, 'D' 2, any other -1.
int SingerIndex(QChar letter);
// The icon a line shows: SingerIndex of its mark letter, -1 without a mark.
int LineIconIndex(const QString& text);

// Logical pixels per frame for a sung text `extentWidth` pixels wide over a
// line of `durationMs` (> 0): 34 frames a second, and a crawl under 2 becomes 5.
float WipeSpeed(int extentWidth, int durationMs);
// The wipe's right edge in output pixels for a wipe at `wipePosition` logical pixels.
int WipeClipRight(int outputWidth, int wipePosition, int logicalWidth);

// Typed song number, `count` digits wide (clamped to 1..15).
int ClampedDigitCount(int count);
// The number text after typing `digit`: appended while shorter than the width,
// else the first digit drops off.
QString PushDigitTo(const QString& number, int count, QChar digit);
// The number text after Backspace: the last digit drops off and '0' comes in
// first; places past the end of a shorter text read as '0'.
QString PopDigitFrom(const QString& number, int count);
// The value of the number text as the C runtime reads it (leading blanks, a
// sign, then digits); 0 without digits. Held at the limits of `long`.
long NumberValue(const QString& number);

// The lyric font as ApplyFontSettings works it out.
struct LyricFontSetup {
    int sizePoints;  // DefaultFontSizeValue clamped to 30..90
    int lineADistance;
    int lineBDistance;
    int charset;     // Windows charset number
    int fontHeight;  // cell height of the lyric font, pixels
};
// `codePageIndex` is the code-page choice (1 Big5, 2 GB2312, 3 Vietnamese, 14
// Korean); distances change only when `logicalWidth` > 0, else stay as given.
LyricFontSetup ComputeLyricFontSetup(int sizePoints, int dpi, int codePageIndex, int logicalWidth,
                                     int lineADistance, int lineBDistance);

// The colour behind a frame: the solid background colour for audio and MIDI
// songs with a solid background, else the key colour through which the video shows.
std::uint32_t FrameBackgroundColor(int mediaKind, int background, std::uint32_t solidColor);

// Whether the next-song box shows: switched on, a queue, and a title to show.
bool NextSongShowing(bool boxOn, int queueCount, const QString& nextSongTitle);
// Where a typed number goes in full mode: in the middle of the screen, or (and
// so does the queue line) at the top left.
enum class InfoOverlay { kQueueCorner, kNumberCentre };
InfoOverlay ChooseInfoOverlay(bool numberTyped, int state, bool nextSongShowing);
// What the top-left corner shows: the typed number (and its look-up result),
// the queue line, or nothing.
enum class QueueCorner { kNothing, kNumber, kQueueLine };
QueueCorner ChooseQueueCorner(int numberEntryShown, int queueCount);

// The height of a text block drawn in a rectangle: an odd height loses 1.
inline int EvenHeight(int height) { return height % 2 != 0 ? height - 1 : height; }
