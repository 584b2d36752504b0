#pragma once

// What the program sets before its QApplication exists: the platform, the
// environment Qt reads at start and the application attributes. main() and
// the desktop tests call it alike, so the tests run the program as users
// start it.
void PrepareProgramStart();

// The glyph size up to which Qt's FreeType font engine keeps glyph images; a
// larger QT_MAX_CACHED_GLYPH_SIZE only makes the raster engine ask the font
// engine for images it never makes, and such text is not drawn at all.
inline constexpr int kFontEngineGlyphCacheLimit = 64;
