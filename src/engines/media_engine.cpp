/*
 * Gives Seek a default body that ignores the position asked for.
 */
#include "engines/media_engine.h"

void MediaEngine::Seek(std::int64_t) {}
