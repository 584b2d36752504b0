#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The colour the karaoke screen paints wherever the video should show
// through: RGB(16,0,16) as a COLORREF.
inline constexpr std::uint32_t kVideoKeyColorRef = 0x100010;

// Turns every pixel of a row of `width` 32-bit pixels whose low 24 bits are
// the key colour transparent (0); whether any pixel of the row stays.
bool KeyOutVideoColour(std::uint32_t* row, int width);

// The lyrics layer: a child overlay of the video window, above the video
// surface and the Flash view, transparent to the mouse. It holds the karaoke
// screen's frame, drawn at the display ticks, with the key colour left out so
// the picture shows through. It repaints at the 30 ms tick only while no
// video frames arrive, and only the rows that changed since it was last
// drawn; otherwise each video frame's repaint shows it too.
class LyricsLayer : public QWidget {
public:
    explicit LyricsLayer(QWidget* parent);

    // Draws into the frame: `part` -1 a whole frame, 0 the upper parts and 1
    // the lyric band of the split screen (the karaoke screen's Draw and DrawSplit).
    std::function<void(QImage& frame, int part)> draw;
    // Whether the karaoke screen is in split mode.
    std::function<bool()> splitMode;
    // Whether video frames arrive now, so that their repaints show the layer.
    std::function<bool()> framesFlowing;

    // The 30 ms tick: the whole frame, or the lyric band in split mode.
    void DrawPositionTick();
    // The 64 ms tick: the upper parts in split mode.
    void DrawScreenTick();

    // The frame as it will be shown (for tests and screenshots).
    const QImage& Frame() const { return frame_; }
    // Repaints asked for by the ticks since construction.
    int TickRepaints() const { return tickRepaints_; }
    // The rows the last repaint asked for (empty when none).
    QRect LastTickRepaint() const { return lastTickRepaint_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Draw(int part);
    void KeyOutDrawnRows(bool all);
    void ForgetShown();
    void NoteChangedRow(int y);
    bool HasChangedRows() const;

    QImage frame_;
    // Per row: whether it keeps a visible pixel, and its first pixel while a draw runs.
    std::vector<char> visibleRows_;
    std::vector<std::uint32_t> firstColumn_;
    int firstRow_ = 0;
    int lastRow_ = -1;
    int tickRepaints_ = 0;
    QRect lastTickRepaint_;
    // What the rows showed when they were last drawn, and the rows that
    // changed since the last tick's repaint.
    QImage shown_;
    int changedFirst_ = 0;
    int changedLast_ = -1;
};
