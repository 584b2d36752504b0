#pragma once

#include "screen/keyed_frame.h"

#include <QImage>
#include <QWidget>

#include <climits>
#include <functional>
#include <vector>

// The lyrics layer: a child overlay of the video window, above the video
// surface and the Flash view, transparent to the mouse. It holds the karaoke
// screen's frame, drawn at the display ticks, with the key colour left out so
// the picture shows through. It repaints at the 30 ms tick only while no
// video frames arrive, and then only the rows that show something new (each
// repaint of this translucent layer repaints what lies below it too);
// otherwise each video frame's repaint shows it too, but a tick that fires a
// lyric entry repaints the rows that show something at once.
class LyricsLayer : public QWidget {
public:
    explicit LyricsLayer(QWidget* parent);

    // Draws into the frame: `part` -1 a whole frame, 0 the upper parts and 1
    // the lyric band of the split screen (the karaoke screen's Draw and DrawSplit).
    std::function<void(KeyedFrame& frame, int part)> draw;
    // Whether the karaoke screen is in split mode.
    std::function<bool()> splitMode;
    // Whether video frames arrive now, so that their repaints show the layer.
    std::function<bool()> framesFlowing;

    // The 30 ms tick: the whole frame, or the lyric band in split mode.
    void DrawPositionTick();
    // After a tick that fired a lyric entry: while video frames arrive, the
    // rows that show something are repainted now rather than with the next
    // frame, up to a frame later than the sound.
    void ShowNow();
    // The 64 ms tick: the upper parts in split mode.
    void DrawScreenTick();

    // The frame as it will be shown (for tests and screenshots).
    const QImage& Frame() const { return frame_.image(); }
    // Repaints asked for by the ticks since construction.
    int TickRepaints() const { return tickRepaints_; }
    // Repaints asked for by ShowNow since construction, and the last one's area.
    int EntryRepaints() const { return entryRepaints_; }
    QRect LastEntryRepaint() const { return lastEntryRepaint_; }
    // The rows the last tick's repaint asked for.
    QRect LastTickRepaint() const { return lastTickRepaint_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Draw(int part);
    // Notes the rows whose pixels differ from what they showed at the last draw.
    void NoteChangedRows();

    KeyedFrame frame_;
    // Set when the layer changed size, until the next draw fits the frame to it.
    bool stale_ = false;
    int tickRepaints_ = 0;
    int entryRepaints_ = 0;
    QRect lastEntryRepaint_;
    QRect lastTickRepaint_;
    // What the frame showed after the last draw, its rows' spans then, and
    // the rows changed since the last tick's repaint (empty when last < first).
    QImage shown_;
    std::vector<KeyedFrame::Span> shownSpans_;
    int changedFirst_ = INT_MAX;
    int changedLast_ = -1;
};
