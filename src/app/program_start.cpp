#include "app/program_start.h"

#include "screen/web_runtime_settings.h"

#include <QtGlobal>

void PrepareProgramStart()
{
    // Window placement and stacking need X11 (XWayland under Wayland),
    // unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Lyrics and titles of 65 px and more would vanish (see the limit's note);
    // the karaoke screen draws each text once into an image, so glyphs above
    // the limit are drawn as paths only then.
    bool numeric = false;
    const int glyphSize = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE", &numeric);
    if (numeric && glyphSize > kFontEngineGlyphCacheLimit)
        qunsetenv("QT_MAX_CACHED_GLYPH_SIZE");
    // Flash songs play in Qt WebEngine, which needs this before the application.
    PrepareWebRuntimeBeforeApplication();
}
