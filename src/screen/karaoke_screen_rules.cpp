/*
 * Keeps the screen's decisions as plain functions: bounding texts, reading singer marks, wipe
 * geometry, editing and reading the typed number, the lyric font setup, the background colour and
 * which overlay shows. The number editors clamp the width through ClampedDigitCount and bound
 * their result through BoundedText. LineIconIndex feeds MarkLetter's letter to SingerIndex. The
 * full-mode renderer uses ChooseInfoOverlay to pick between the centred number and the corner,
 * then ChooseQueueCorner to fill the corner.
 */
#include "screen/karaoke_screen_rules.h"

#include "platform/windows_font.h"

#include <algorithm>
#include <climits>

namespace {

// Returned by FrameBackgroundColor whenever the solid colour does not apply.
constexpr std::uint32_t kKeyColor = 0x100010;
constexpr int kMinFontPoints = 30;
constexpr int kMaxFontPoints = 90;
// 15 digits, one unit less than kNumberCapacity, which counts a terminator.
constexpr int kMaxDigits = kNumberCapacity - 1;

}  // namespace

QString BoundedText(const QString& text, int capacity)
{
    // Capacity 16 keeps 15 units; a capacity of 0 or 1 keeps nothing.
    const qsizetype limit = std::max(capacity - 1, 0);
    if (text.size() <= limit)
        return text;
    QString bounded = text.left(limit);
    // A high surrogate at the cut has lost its low half, so it goes too, and the result may be one
    // unit shorter than the limit.
    if (!bounded.isEmpty() && bounded.back().isHighSurrogate())
        bounded.chop(1);
    return bounded;
}

bool StripSingerPrefix(QString& text)
{
    // Needs at least three units, so a bare "M:" is kept, although MarkLetter accepts it.
    if (text.size() < 3 || text[1] != u':')
        return false;
    const QChar letter = text[0];
    if (letter != u'F' && letter != u'M' && letter != u'D')
        return false;
    // Only the letter and colon go: "M: hello" becomes " hello".
    text.remove(0, 2);
    return true;
}

std::optional<QChar> MarkLetter(const QString& text)
{
    if (text.size() < 2 || text[1] != u':')
        return std::nullopt;
    return text[0];
}

int SingerIndex(QChar letter)
{
    if (letter == u'M')
        return 0;
    if (letter == u'F')
        return 1;
    if (letter == u'D')
        return 2;
    return -1;
}

int LineIconIndex(const QString& text)
{
    const std::optional<QChar> letter = MarkLetter(text);
    return letter ? SingerIndex(*letter) : -1;
}

float WipeSpeed(int extentWidth, int durationMs)
{
    // A 600 px text over 3000 ms gives 600 * 34 / 3000 = 6.8 px a frame; 100 px over 3000 ms gives
    // about 1.13, which becomes 5.
    const float speed = static_cast<float>(static_cast<double>(extentWidth) * 34.0 / durationMs);
    return speed < 2.0f ? 5.0f : speed;
}

int WipeClipRight(int outputWidth, int wipePosition, int logicalWidth)
{
    if (logicalWidth <= 0)
        return 0;
    // The product is taken in long long: output 1920, position 640 and logical width 1280 give
    // 960.
    return static_cast<int>(static_cast<long long>(outputWidth) * wipePosition / logicalWidth);
}

int ClampedDigitCount(int count)
{
    return std::clamp(count, 1, kMaxDigits);
}

QString PushDigitTo(const QString& number, int count, QChar digit)
{
    count = ClampedDigitCount(count);
    // "12" at width 4 with '3' gives "123"; "1234" with '5' keeps "234" and gives "2345".
    if (number.size() < count)
        return BoundedText(number + digit, kNumberCapacity);
    return number.mid(1, count - 1) + digit;
}

QString PopDigitFrom(const QString& number, int count)
{
    count = ClampedDigitCount(count);
    // "1234" at width 4 gives "0123"; "12" is padded to "120" and gives "0120".
    QString padded = number.left(count - 1);
    padded = padded.leftJustified(count - 1, u'0');
    return QString(u'0') + padded;
}

long NumberValue(const QString& number)
{
    qsizetype i = 0;
    // Skips the blank, tab, newline, vertical tab, form feed and carriage return.
    while (i < number.size() && (number[i] == u' ' || (number[i] >= u'\t' && number[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == u'+' || number[i] == u'-')) {
        negative = number[i] == u'-';
        ++i;
    }
    long value = 0;
    for (; i < number.size() && number[i] >= u'0' && number[i] <= u'9'; ++i) {
        const int digit = number[i].unicode() - u'0';
        // Checked before multiplying, so a value past LONG_MAX stops at LONG_MAX, or at LONG_MIN
        // when negative.
        if (value > (LONG_MAX - digit) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

LyricFontSetup ComputeLyricFontSetup(int sizePoints, int dpi, int codePageIndex, int logicalWidth,
                                     int lineADistance, int lineBDistance)
{
    LyricFontSetup setup{};
    setup.sizePoints = std::clamp(sizePoints, kMinFontPoints, kMaxFontPoints);
    int px = PointsToPixels(setup.sizePoints, dpi);
    setup.lineADistance = lineADistance;
    setup.lineBDistance = lineBDistance;
    // With px at 40 the distances become 110 and 160.
    if (logicalWidth > 0) {
        setup.lineADistance = px + 70;
        setup.lineBDistance = 2 * px + 80;
    }
    switch (codePageIndex) {
    case 1:
        setup.charset = 136;  // Big5
        break;
    case 2:
        setup.charset = 134;  // GB2312
        break;
    case 3:
        setup.charset = 163;  // Vietnamese
        break;
    case 14:
        setup.charset = 129;  // Hangeul: the font is 6 px smaller than the lines are spaced for
        px -= 6;
        break;
    default:
        setup.charset = 0;
        break;
    }
    setup.fontHeight = px;
    return setup;
}

std::uint32_t FrameBackgroundColor(int mediaKind, int background, std::uint32_t solidColor)
{
    // Only media kinds 1 and 2 with background 2 get the solid colour.
    if ((mediaKind == 1 || mediaKind == 2) && background == 2)
        return solidColor;
    return kKeyColor;
}

bool NextSongShowing(bool boxOn, int queueCount, const QString& nextSongTitle)
{
    return boxOn && queueCount >= 1 && !nextSongTitle.isEmpty();
}

InfoOverlay ChooseInfoOverlay(bool numberTyped, int state, bool nextSongShowing)
{
    // State 1 is kScreenTitles: while titles fly in, the number goes to the corner.
    if (numberTyped && state != 1 && !nextSongShowing)
        return InfoOverlay::kNumberCentre;
    return InfoOverlay::kQueueCorner;
}

QueueCorner ChooseQueueCorner(int numberEntryShown, int queueCount)
{
    // Any non-zero value, including 2 once a look-up result shows, puts the number in the corner.
    if (numberEntryShown != 0)
        return QueueCorner::kNumber;
    return queueCount > 0 ? QueueCorner::kQueueLine : QueueCorner::kNothing;
}
