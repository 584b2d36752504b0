#pragma once

#include <QImage>
#include <QString>

// One picture of every "<id>.png" in `folder`: each image at 1x and 2x with
// its id, size and use, then the windows put together from them as they draw
// them. A null image when the folder cannot be read.
QImage ContactSheet(const QString& folder);
