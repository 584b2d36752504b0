/*
 * The karaoke screen's core: the constructor gives it a font, colours, icons and empty lyrics, and
 * the setters store lyric, title, score, number and status state, cut to fixed capacities, for
 * later frames to read. ApplyFontSettings works out the lyric font size and line distances from
 * the settings and the DPI, then CreateFonts builds all four fonts. Draw chooses the split strips,
 * the CD+G picture or the full frame. The KeyedFrame overloads set keyed_ only for the length of
 * the call, so PrepareLayer resizes that frame instead of the image. Nothing is drawn until
 * SetLogicalSize or SetOutputRect gives a non-empty output, because output_ starts at 0 x 0.
 */
#include "screen/karaoke_screen.h"

#include "platform/colorref.h"
#include "platform/windows_font.h"
#include "screen/karaoke_screen_rules.h"
#include "screen/keyed_frame.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <utility>

namespace {

// The number of frames a status text stays up; ShowStatusText loads the countdown with it.
constexpr int kStatusFrames = 100;
constexpr int kBigFontHeight = 126;
constexpr int kMediumFontHeight = 72;
constexpr int kSmallFontHeight = 46;
constexpr int kFontWeight = 700;

// A missing resource yields a null image, which is returned as is so DrawSingerIcon skips it; any
// other image is converted to premultiplied ARGB for drawing.
QImage LoadIcon(const QString& path)
{
    const QImage icon(path);
    return icon.isNull() ? icon : icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A bold sans-serif font of `height` pixels (cell height); an empty face is
// the one Windows picks for a Swiss family.
QFont ScreenFont(const QString& face, int height)
{
    QFont font = WindowsFont(face.isEmpty() ? QStringLiteral("Arial") : face, height, kFontWeight);
    font.setStyleHint(QFont::SansSerif, font.styleStrategy());
    return font;
}

// The rounded logical DPI of the primary screen, or 96 when there is no screen at all.
int PrimaryScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

}  // namespace

CKaraokeScreen::CKaraokeScreen(KaraokeScreenSettings& settings, bool useVideoMP3G)
    : settings_(settings),
      icons_{LoadIcon(QStringLiteral(":/skin/198.png")), LoadIcon(QStringLiteral(":/skin/199.png")),
             LoadIcon(QStringLiteral(":/skin/200.png"))},
      cdg_(useVideoMP3G)
{
    // Until the first ApplyFontSettings texts come in the system font.
    const QFont system = ScreenFont(QString(), 0);
    smallFont_ = lyricFont_ = bigFont_ = mediumFont_ = system;
    // This also sets the wipe colour, so lines sung before any font is made wipe in the male
    // colour.
    SetMaleColor(0xEE0000);
    ResetLyrics();
    ResetNumber();
}

CKaraokeScreen::~CKaraokeScreen() = default;

QString CKaraokeScreen::BoundedLine(const QString& text)
{
    return BoundedText(text, kLineCapacity);
}

void CKaraokeScreen::SetFontName(const QString& face)
{
    faceName_ = BoundedText(face, kFaceCapacity);
}

void CKaraokeScreen::ApplyFontSettings(int codePageIndex)
{
    // ComputeLyricFontSetup takes the current line distances and replaces them; when it changes
    // the point size (for example when clamping it), the new size is written back to the settings.
    const int points = settings_.DefaultFontSizeValue();
    const LyricFontSetup setup =
        ComputeLyricFontSetup(points, screenDpi_ > 0 ? screenDpi_ : PrimaryScreenDpi(), codePageIndex,
                              logical_.width(), lineADistance_, lineBDistance_);
    if (setup.sizePoints != points)
        settings_.SetDefaultFontSizeValue(setup.sizePoints);
    lineADistance_ = setup.lineADistance;
    lineBDistance_ = setup.lineBDistance;
    CreateFonts(faceName_, setup.fontHeight, setup.charset);
}

void CKaraokeScreen::CreateFonts(const QString& face, int height, int charset)
{
    // Each font rebuild resets the wipe colour to the male colour, until a singer mark chooses
    // another.
    wipeColor_ = maleColor_;
    charset_ = charset;
    // Fontconfig finds the glyphs of any script, so the charset is only remembered.
    lyricFontHeight_ = height;
    lyricFont_ = ScreenFont(face, height);
    bigFont_ = ScreenFont(face, kBigFontHeight);
    mediumFont_ = ScreenFont(face, kMediumFontHeight);
    smallFont_ = ScreenFont(face, kSmallFontHeight);
}

void CKaraokeScreen::SetMaleColor(std::uint32_t colour)
{
    maleColor_ = colour;
    wipeColor_ = colour;
}

void CKaraokeScreen::SetLyricColors(std::uint32_t male, std::uint32_t female, std::uint32_t duet)
{
    maleColor_ = male;
    femaleColor_ = female;
    duetColor_ = duet;
}

void CKaraokeScreen::SetSingerIcons(const QImage& male, const QImage& female, const QImage& duet)
{
    icons_ = {male.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              female.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              duet.convertToFormat(QImage::Format_ARGB32_Premultiplied)};
    scaledIcons_ = {};
}

std::uint32_t CKaraokeScreen::SingerColor(QChar letter) const
{
    // SingerIndex maps a mark letter to 0 (male), 1 (female) or 2 (duet); anything else falls to
    // the default case.
    switch (SingerIndex(letter)) {
    case 0:
        return maleColor_;
    case 1:
        return femaleColor_;
    case 2:
        return duetColor_;
    default:
        return wipeColor_;  // a letter that names no singer keeps the colour in use
    }
}

void CKaraokeScreen::ResetLyrics()
{
    wipePosition_ = 0;
    wipeFrameCount_ = 0;
    lineA_.clear();
    lineB_.clear();
    sungText_.clear();
    songTitle_.clear();
    subtitle_.clear();
    scoreDigits_.clear();
    scoreScreen_ = 0;
    titleAnimation_ = 0;
    currentLine_ = 1;
}

void CKaraokeScreen::SetNextLine(const QString& text)
{
    // With line A being sung (currentLine_ 1), the new text goes to line B, and the reverse. An x
    // of -1 makes PlaceLines centre the line again at the next frame.
    if (currentLine_ != 0) {
        lineB_ = BoundedLine(text);
        lineBX_ = -1;
    } else {
        lineA_ = BoundedLine(text);
        lineAX_ = -1;
    }
}

void CKaraokeScreen::SetSungText(const QString& text)
{
    // A null text stays null instead of being bounded, and the wipe starts again from zero.
    sungText_ = text.isNull() ? QString() : BoundedLine(text);
    wipePosition_ = 0;
    wipeFrameCount_ = 0;
}

void CKaraokeScreen::AppendSungText(const QString& text)
{
    // The whole text is bounded again, so repeated appends never go past the line capacity; the
    // wipe position is left as it is.
    sungText_ = BoundedLine(sungText_ + text);
}

void CKaraokeScreen::SetLineDuration(int ms)
{
    lineDuration_ = ms;
    // The stale flag makes UpdateWipe measure the sung text and work out the speed again at the
    // next frame.
    wipeSpeedStale_ = 1;
}

void CKaraokeScreen::SetScoreComment(const QString& comment)
{
    scoreComment_ = BoundedText(comment, kScoreCommentCapacity);
}

void CKaraokeScreen::SetScoreDigits(const QString& digits)
{
    scoreDigits_ = BoundedText(digits, kScoreDigitsCapacity);
}

int CKaraokeScreen::SetState(int state)
{
    state_ = state;
    titleAnimation_ = 1;
    if (state != kScreenPlaying)
        titleSlide_ = 600;
    return state_;
}

void CKaraokeScreen::SetNumberDigits(int count)
{
    digitCount_ = ClampedDigitCount(count);
}

void CKaraokeScreen::PushDigit(QChar digit)
{
    numberText_ = PushDigitTo(numberText_, digitCount_, digit);
}

void CKaraokeScreen::PopDigit()
{
    numberText_ = PopDigitFrom(numberText_, digitCount_);
}

long CKaraokeScreen::GetNumberValue() const
{
    return NumberValue(numberText_);
}

void CKaraokeScreen::ResetNumber()
{
    // Six zeros give a value of 0, so NumberTyped reports that nothing has been typed.
    numberText_ = QStringLiteral("000000");
    lookupText_.clear();
}

void CKaraokeScreen::StartNumberAnimation()
{
    // The number is copied, so the animation shows what was typed even if entry goes on during it.
    animatedNumber_ = numberText_;
    numberAnimation_ = 1;
}

QString CKaraokeScreen::ShowStatusText(const QString& text)
{
    statusText_ = BoundedText(text, kStatusCapacity);
    statusCountdown_ = kStatusFrames;
    return statusText_;
}

void CKaraokeScreen::SetLogicalSize(int width, int height)
{
    // A zero size would divide every coordinate by zero.
    if (width <= 0 || height <= 0)
        return;
    logical_ = QSize(width, height);
    // The output follows the logical size until SetOutputRect sets its own size.
    output_ = logical_;
}

void CKaraokeScreen::SetOutputRect(int x, int y, int width, int height)
{
    // The video rectangle is in output pixels, so it sits at the origin; only the layer placement
    // takes the screen position.
    output_ = QSize(width, height);
    if (videoPosition_)
        videoPosition_(QRect(0, 0, width, height));
    if (layerPlacement_)
        layerPlacement_(QRect(x, y, width, height));
}

void CKaraokeScreen::SetOutputCallbacks(VideoPositionCallback videoPosition,
                                        LayerPlacementCallback layerPlacement)
{
    videoPosition_ = std::move(videoPosition);
    layerPlacement_ = std::move(layerPlacement);
}

bool CKaraokeScreen::NextSongIsShowing() const
{
    return NextSongShowing(nextSongBox_ != 0, queueCount_, nextSongTitle_);
}

std::uint32_t CKaraokeScreen::BackgroundColor() const
{
    return FrameBackgroundColor(settings_.MediaKind(), settings_.Background(),
                                settings_.BackGroundVideoColor());
}

void CKaraokeScreen::PrepareLayer(QImage& layer) const
{
    // A keyed frame is resized in place, and the image is left alone.
    if (keyed_) {
        keyed_->Resize(output_);
        return;
    }
    // An image that is already the right size is kept, so pixels not drawn this frame survive;
    // DrawSplit depends on this.
    if (layer.size() == output_ && !layer.isNull())
        return;
    layer = QImage(output_, QImage::Format_RGB32);
    layer.fill(ColorFromColorRef(kScreenKeyColor));
}

void CKaraokeScreen::Draw(QImage& layer)
{
    if (output_.isEmpty())
        return;
    // Split mode draws both parts, the upper strips and the lyric band, in one call.
    if (splitMode_) {
        DrawSplitParts(layer, true, true);
        return;
    }
    PrepareLayer(layer);
    if (displayMode_ == kLyricsCdg)
        DrawCdgFull(layer);
    else
        DrawFullFrame(layer);
}

void CKaraokeScreen::DrawSplit(QImage& layer, int part)
{
    if (output_.isEmpty())
        return;
    DrawSplitParts(layer, part == 0, part == 1);
}

void CKaraokeScreen::Draw(KeyedFrame& frame)
{
    // The pointer is cleared after the call, so a later Draw on a plain image never reaches this
    // frame.
    keyed_ = &frame;
    Draw(frame.image());
    keyed_ = nullptr;
}

void CKaraokeScreen::DrawSplit(KeyedFrame& frame, int part)
{
    keyed_ = &frame;
    DrawSplit(frame.image(), part);
    keyed_ = nullptr;
}
