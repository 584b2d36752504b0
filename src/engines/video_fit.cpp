#include "engines/video_fit.h"

#include <algorithm>
#include <cstdint>

QRect FitVideoRect(QSize picture, const QRect& target, bool stretch)
{
    if (stretch || target.isEmpty() || picture.width() <= 0 || picture.height() <= 0)
        return target;

    // Compare the two aspect ratios in integers, so no rounding picks a side.
    const std::int64_t pw = picture.width();
    const std::int64_t ph = picture.height();
    const std::int64_t tw = target.width();
    const std::int64_t th = target.height();
    std::int64_t width = tw;
    std::int64_t height = th;
    if (pw * th > tw * ph)
        height = (tw * ph + pw / 2) / pw;  // wider picture: bars above and below
    else
        width = (th * pw + ph / 2) / ph;   // narrower picture: bars left and right
    width = std::clamp<std::int64_t>(width, 1, tw);
    height = std::clamp<std::int64_t>(height, 1, th);
    const std::int64_t left = target.left() + (tw - width) / 2;
    const std::int64_t top = target.top() + (th - height) / 2;
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
}

bool PictureIsStretched(int rendererChoice, int stretch)
{
    return rendererChoice == 0 || stretch != 0;
}
