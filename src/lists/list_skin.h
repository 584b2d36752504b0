#pragma once

#include <QPixmap>

// The skin image ":/skin/<id>.png" of a list window; a null pixmap while it
// is missing, which draws as nothing.
QPixmap SkinImage(int id);
