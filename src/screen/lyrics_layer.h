#pragma once

#include "screen/keyed_frame.h"

#include <QImage>
#include <QWidget>

#include <functional>

// The lyrics layer: a child overlay of the video window, above the video
// surface and the Flash view, transparent to the mouse. It holds the karaoke
// screen's frame, drawn at the display ticks, with the key colour left out so
// the picture shows through. It repaints at the 30 ms tick only while no
// video frames arrive; otherwise each video frame's repaint shows it too.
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
    // The 64 ms tick: the upper parts in split mode.
    void DrawScreenTick();

    // The frame as it will be shown (for tests and screenshots).
    const QImage& Frame() const { return frame_.image(); }
    // Repaints asked for by the ticks since construction.
    int TickRepaints() const { return tickRepaints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Draw(int part);

    KeyedFrame frame_;
    // Set when the layer changed size, until the next draw fits the frame to it.
    bool stale_ = false;
    int tickRepaints_ = 0;
};
