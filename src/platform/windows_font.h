#pragma once

#include <QFont>
#include <QString>

// Fonts are given as Windows gives them: a face, a height in pixels and a
// weight of 100..900. A negative height is the character height (the em),
// a positive one the cell height (ascent plus descent), 0 a default size.
// Fonts are antialiased and never bitmap fonts.
QFont WindowsFont(const QString& face, int height, int weight, bool italic = false);

// Points at `dpi` dots per inch as pixels, rounded as MulDiv rounds.
int PointsToPixels(int points, int dpi);
