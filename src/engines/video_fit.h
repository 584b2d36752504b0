#pragma once

#include <QRect>
#include <QSize>

// Where a picture of `picture` size (display pixels, square) goes inside the
// destination rectangle `target`: the whole rectangle when `stretch` is set,
// else the largest centred rectangle of the picture's aspect ratio
// (letterbox or pillarbox bars around it). Never empty while the target is
// not; an unknown picture size fills the target.
QRect FitVideoRect(QSize picture, const QRect& target, bool stretch);

// Whether the picture is stretched: the older renderer choice (0) always
// stretched; the newer one stretches only when asked.
bool PictureIsStretched(int rendererChoice, int stretch);
