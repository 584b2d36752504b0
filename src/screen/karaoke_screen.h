#pragma once

// The karaoke screen renderer: composes every frame the singer sees on the
// lyrics layer over the video: the two lyric lines with the sung part wiped in
// the singer's colour, singer icons, the titles flying in and out, the typed
// song number and its look-up result, the queue, the next song, the status
// text, the score, the CD+G picture, and the three strips of the split screen.
//
// Frames are composed on a logical canvas the size of the monitor and drawn
// at the output's resolution through a scale. RGB(16,0,16) (COLORREF
// 0x100010) is the key colour: the lyrics layer lets the video show through
// every pixel whose low 24 bits hold it. Colours are COLORREF values
// throughout. The main frame drives it from its 30 ms and 64 ms timers; all of
// it runs on the user-interface thread.

#include "engines/cdg_player.h"
#include "screen/karaoke_screen_settings.h"
#include "screen/karaoke_screen_state.h"
#include "screen/text_image_cache.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class KeyedFrame;
class ScreenCanvas;

inline constexpr std::uint32_t kScreenKeyColor = 0x100010;

class CKaraokeScreen {
public:
    // Sets the rectangle (output pixels, origin 0) the video picture is drawn in.
    using VideoPositionCallback = std::function<void(const QRect& rect)>;
    // Places the lyrics layer at a screen rectangle over the picture.
    using LayerPlacementCallback = std::function<void(const QRect& screenRect)>;

    // Loads the singer icons ":/skin/198.png" to ":/skin/200.png" (a missing one
    // draws nothing). No font exists until the first ApplyFontSettings.
    explicit CKaraokeScreen(KaraokeScreenSettings& settings, bool useVideoMP3G = true);
    ~CKaraokeScreen();
    CKaraokeScreen(const CKaraokeScreen&) = delete;
    CKaraokeScreen& operator=(const CKaraokeScreen&) = delete;

    // --- Fonts and colours ---
    // The face of all four fonts (at most 31 units), used from the next ApplyFontSettings.
    void SetFontName(const QString& face);
    QString FontName() const { return faceName_; }
    // Sizes the lyric font from DefaultFontSizeValue (clamped to 30..90 points
    // and written back) for the code-page choice, and places the two lines.
    void ApplyFontSettings(int codePageIndex);
    // Makes the lyric font (`height` pixels, cell height) and the big, medium
    // and small fonts; the wipe colour becomes the male colour.
    void CreateFonts(const QString& face, int height, int charset);
    // Sets the male colour and the wipe colour (COLORREF).
    void SetMaleColor(std::uint32_t colour);
    // Sets the three singer colours as the settings hold them; the wipe colour stays.
    void SetLyricColors(std::uint32_t male, std::uint32_t female, std::uint32_t duet);
    std::uint32_t MaleColor() const { return maleColor_; }
    std::uint32_t FemaleColor() const { return femaleColor_; }
    std::uint32_t DuetColor() const { return duetColor_; }
    // Black shadow under outlined texts (1) or none (0).
    void SetHasShadow(int on) { hasShadow_ = on; }
    int HasShadow() const { return hasShadow_; }
    // Dots per inch for the lyric font size; 0 (the default) asks the primary screen.
    void SetScreenDpi(int dpi) { screenDpi_ = dpi; }
    // Replaces the singer icons (male, female, duet); a null image draws nothing.
    void SetSingerIcons(const QImage& male, const QImage& female, const QImage& duet);

    // --- Lyric feed (the 30 ms timer) ---
    // Empties both lines, the sung text, the titles and the score, hides the
    // score and the title animation, and makes line A the one being sung.
    void ResetLyrics();
    // Puts `text` in the line not being sung; it is centred again at the next frame.
    void SetNextLine(const QString& text);
    // Starts the sung text of a new line (a null text empties it) and the wipe.
    void SetSungText(const QString& text);
    // Adds the next piece of the line to the sung text.
    void AppendSungText(const QString& text);
    // The sung line's duration in ms; the wipe speed is worked out again.
    void SetLineDuration(int ms);
    // 1: line A is being sung; 0: line B.
    void SetCurrentLine(int selector) { currentLine_ = selector; }
    int CurrentLine() const { return currentLine_; }
    // 1: the sung text is revealed by the timed wipe; 0: it shows as it grows.
    void SetSmoothWipe(int on) { smoothWipe_ = on; }
    int SmoothWipe() const { return smoothWipe_; }
    void SetDisplayMode(int mode) { displayMode_ = mode; }
    int DisplayMode() const { return displayMode_; }

    // --- Titles, queue, score, look-up (the main frame writes them) ---
    void SetSongTitle(const QString& title) { songTitle_ = BoundedLine(title); }
    QString SongTitle() const { return songTitle_; }
    void SetSubtitle(const QString& subtitle) { subtitle_ = BoundedLine(subtitle); }
    QString Subtitle() const { return subtitle_; }
    void SetNextSongTitle(const QString& title) { nextSongTitle_ = BoundedLine(title); }
    QString NextSongTitle() const { return nextSongTitle_; }
    // The title found for the typed number, or "NOT FOUND"; empty for none.
    void SetLookupText(const QString& text) { lookupText_ = BoundedLine(text); }
    QString LookupText() const { return lookupText_; }
    void SetScoreComment(const QString& comment);
    void SetScoreDigits(const QString& digits);
    QString ScoreDigits() const { return scoreDigits_; }
    // 1 shows the score screen instead of everything else.
    void SetScoreScreen(int on) { scoreScreen_ = on; }
    int ScoreScreen() const { return scoreScreen_; }
    void SetQueueCount(int count) { queueCount_ = count; }
    int QueueCount() const { return queueCount_; }
    // The queued songs' numbers as one text.
    void SetQueuedNumbers(const QString& numbers) { queuedNumbers_ = BoundedLine(numbers); }
    QString QueuedNumbers() const { return queuedNumbers_; }

    // --- Display state ---
    int GetState() const { return state_; }
    // Sets the state and restarts the title animation; any state but 2 puts
    // the titles 600 px out. Returns the state.
    int SetState(int state);

    // --- Number entry ---
    // Width of the number field, 1..15 digits.
    void SetNumberDigits(int count);
    void PushDigit(QChar digit);
    void PopDigit();
    QString GetNumberText() const { return numberText_; }
    long GetNumberValue() const;
    // "000000" and no look-up result.
    void ResetNumber();
    // Plays the amber reveal over the typed number once, from the growth it has.
    void StartNumberAnimation();

    // --- Queue, next song, status ---
    void SetShowNextSong(int on) { nextSongBox_ = on; }
    // Shows `text` (at most 31 units) in green for 100 frames. Returns the status text.
    QString ShowStatusText(const QString& text);

    // --- Rectangles and split mode ---
    // The logical canvas and the output become width x height; 0 is ignored.
    void SetLogicalSize(int width, int height);
    // The output becomes width x height: the video picture is placed in it and
    // the lyrics layer moved to (x, y) on the screen.
    void SetOutputRect(int x, int y, int width, int height);
    void SetOutputCallbacks(VideoPositionCallback videoPosition, LayerPlacementCallback layerPlacement);
    // While the video window covers a monitor: three strips drawn on two timers.
    void SetSplitMode(int on) { splitMode_ = on; }
    int SplitMode() const { return splitMode_; }
    QSize LogicalSize() const { return logical_; }
    QSize OutputSize() const { return output_; }

    // --- CD+G ---
    // The CD+G picture: the main frame loads its file and advances it.
    CDGPlayer& CdgPlayer() { return cdg_; }
    // Whether the CD+G picture's background lets the video show through.
    void SetUseVideoMP3G(bool on) { cdg_.SetUseVideoMP3G(on); }

    // --- Drawing ---
    // One frame on the lyrics layer's image, made the output's size: the split
    // screen's strips in split mode, the CD+G picture in display mode 2, else
    // the full frame. An empty output draws nothing.
    void Draw(QImage& layer);
    // Split mode: part 0 the upper strips (64 ms timer), part 1 the lyric band
    // (30 ms timer). The image keeps what is not drawn.
    void DrawSplit(QImage& layer, int part);
    // The same on the lyrics layer's frame, which leaves the key colour out.
    void Draw(KeyedFrame& frame);
    void DrawSplit(KeyedFrame& frame, int part);

    // --- What the frames left behind, for the main frame and tests ---
    QString LineText(int slot) const { return slot == 0 ? lineA_ : lineB_; }  // 0 A (lower), 1 B
    int LineX(int slot) const { return slot == 0 ? lineAX_ : lineBX_; }
    int LineIcon(int slot) const { return slot == 0 ? lineAIcon_ : lineBIcon_; }
    int LineDistance(int slot) const { return slot == 0 ? lineADistance_ : lineBDistance_; }
    QString SungText() const { return sungText_; }
    std::uint32_t WipeColor() const { return wipeColor_; }
    int WipePosition() const { return wipePosition_; }
    float WipeSpeed() const { return wipeSpeed_; }
    int SungExtentWidth() const { return sungExtentWidth_; }
    int TitleSlide() const { return titleSlide_; }
    int TitleAnimation() const { return titleAnimation_; }
    int NumberAnimation() const { return numberAnimation_; }
    int NumberGrowth() const { return numberGrowth_; }
    int NumberEntryShown() const { return numberEntryShown_; }
    int NumberTextHeight() const { return numberTextHeight_; }
    QString StatusText() const { return statusText_; }
    int StatusCountdown() const { return statusCountdown_; }
    int LyricBandDirty() const { return lyricBandDirty_; }
    int Charset() const { return charset_; }
    int LyricFontHeight() const { return lyricFontHeight_; }
    const QFont& LyricFont() const { return lyricFont_; }
    const QFont& BigFont() const { return bigFont_; }
    const QFont& MediumFont() const { return mediumFont_; }
    const QFont& SmallFont() const { return smallFont_; }
    const TextImageCache& TextCache() const { return textCache_; }

private:
    static QString BoundedLine(const QString& text);
    bool NumberTyped() const { return GetNumberValue() != 0; }
    bool NextSongIsShowing() const;
    std::uint32_t BackgroundColor() const;
    std::uint32_t SingerColor(QChar letter) const;
    // Makes `layer` the output's size when it is not; a new image shows the key colour.
    void PrepareLayer(QImage& layer) const;

    // Text primitives (karaoke_screen_lines.cpp); DrawOutlinedText removes a
    // singer mark from the text in place first.
    TextLook OutlinedLook(std::uint32_t fill, std::uint32_t outline) const;
    void DrawOutlinedText(ScreenCanvas& canvas, const QFont& font, QString& text, int x, int y,
                          std::uint32_t fill, std::uint32_t outline, int align);
    void DrawOutlinedTextBlock(ScreenCanvas& canvas, const QFont& font, const QString& text, int x, int y,
                               int height, std::uint32_t fill, std::uint32_t outline);
    void DrawSingerIcon(ScreenCanvas& canvas, int index, int x, int y);

    // The lyric lines (karaoke_screen_lines.cpp).
    void PlaceLines(const QString& aShown, const QString& bShown);
    void DrawLines(ScreenCanvas& canvas);
    void DrawLinesSplit(ScreenCanvas& canvas);
    void DrawLinesAt(ScreenCanvas& canvas, int yA, int yB, bool wipe);
    void DrawLinePair(ScreenCanvas& canvas, int yA, int yB, const QString& aShown, const QString& bShown);
    void DrawSungText(ScreenCanvas& canvas, const QString& lineShown, int x, int y);
    void TakeWipeColorFromMark();
    void UpdateWipe(ScreenCanvas& canvas);

    // The full-mode frame and its overlays (karaoke_screen_overlays.cpp).
    void DrawFullFrame(QImage& layer);
    void DrawCdgFull(QImage& layer);
    void DrawAll(ScreenCanvas& canvas);
    void DrawStatusText(ScreenCanvas& canvas, int x, int y);
    void DrawInfoOverlay(ScreenCanvas& canvas);
    void DrawQueueInfo(ScreenCanvas& canvas, int x, int y);
    void DrawNumberEntry(ScreenCanvas& canvas);
    void DrawNumberAnimation(ScreenCanvas& canvas);
    void DrawTitles(ScreenCanvas& canvas);
    // The prompt (state 0) or the titles (states 1 and 2), moved one step;
    // `flyInTop` places flying-in titles from the top instead of around `middle`.
    void DrawTitleStep(ScreenCanvas& canvas, const QFont& font, int middle, std::optional<int> flyInTop,
                       int stepIn, int stepOut);
    void DrawTitlePair(ScreenCanvas& canvas, const QFont& font, int th, int blockY, int subtitleY);
    void DrawPrompt(ScreenCanvas& canvas, int cy);
    void DrawNextSong(ScreenCanvas& canvas);
    void DrawScore(ScreenCanvas& canvas);

    // Split mode (karaoke_screen_split.cpp).
    void DrawSplitParts(QImage& layer, bool upper, bool lower);
    void DrawCdgFrame(QImage& layer);
    // `stripCleared`: the strip was just filled with the key colour.
    void DrawUpperSplit(QImage& layer, bool stripCleared);
    void DrawLowerStep(QImage& layer);
    void DrawLowerSplit(QImage& layer);
    void DrawTopStrip(ScreenCanvas& canvas);
    void DrawNumberEntrySplit(ScreenCanvas& canvas);
    void DrawNumberAnimationTop(ScreenCanvas& canvas);
    void DrawTitlesSplit(ScreenCanvas& canvas);
    void DrawNextSongSplit(ScreenCanvas& canvas);
    void DrawScoreSplit(ScreenCanvas& canvas);

    KaraokeScreenSettings& settings_;
    // The lyrics layer's frame while a drawing on it is under way.
    KeyedFrame* keyed_ = nullptr;
    std::array<QImage, 3> icons_;          // male, female, duet
    std::array<QImage, 3> scaledIcons_;    // the icons at the output's scale
    QString faceName_ = QStringLiteral("Arial");
    QString songTitle_;
    QString subtitle_;
    QString nextSongTitle_;
    QString lookupText_;
    QString nextSongLabel_ = QStringLiteral("Bài Kế Tiếp");
    QString scoreComment_;
    QString scoreDigits_;
    int scoreScreen_ = 0;
    CDGPlayer cdg_;
    int numberTextHeight_ = 30;
    int lineAIcon_ = -1;
    int lineBIcon_ = -1;
    int lineAX_ = -1;
    int lineBX_ = -1;
    int displayMode_ = kLyricsNone;
    int lyricBandDirty_ = 0;
    int titleAnimation_ = 0;
    int currentLine_ = 1;
    int smoothWipe_ = 0;
    int lineDuration_ = 0;
    int wipeSpeedStale_ = 0;
    int splitMode_ = 0;
    int nextSongBox_ = 0;
    int hasShadow_ = 1;
    std::uint32_t maleColor_ = 0xEE0000;
    std::uint32_t femaleColor_ = 0x1E1EFF;
    std::uint32_t duetColor_ = 0xFF32FF;
    int queueCount_ = 0;
    QString queuedNumbers_;
    int numberAnimation_ = 0;
    bool panelMade_ = false;  // the split screen's middle panel has been drawn once
    bool cdgOnLayer_ = false;  // the split screen's last frame was the CD+G picture
    QString statusText_;
    int statusCountdown_ = 0;
    QString numberText_;
    int digitCount_ = 6;
    int titleSlide_ = 0;
    int state_ = kScreenIdle;
    int wipePosition_ = 0;
    int wipeFrameCount_ = 0;
    float wipeSpeed_ = 12.0f;
    int numberEntryShown_ = 0;
    int sungExtentWidth_ = 0;
    int numberGrowth_ = 0;
    QString animatedNumber_;
    std::uint32_t wipeColor_ = 0xEE0000;
    QSize output_{0, 0};
    int charset_ = 0;
    QFont smallFont_;
    QFont lyricFont_;
    QFont bigFont_;
    QFont mediumFont_;
    int lyricFontHeight_ = 0;
    QSize logical_{320, 240};
    QString sungText_;
    QString lineA_;
    QString lineB_;
    int lineADistance_ = 175;
    int lineBDistance_ = 265;

    QString sungPrefix_;  // the sung text last measured as a prefix of its line
    int sungPrefixExtent_ = 0;
    int screenDpi_ = 0;
    VideoPositionCallback videoPosition_;
    LayerPlacementCallback layerPlacement_;
    TextImageCache textCache_;
};
