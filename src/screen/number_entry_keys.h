#pragma once

#include <QChar>

#include <functional>

class QKeyEvent;

// The keys every window hands to the song-number entry: Enter, Esc and any
// typed character. Enter and Esc go to `enter` and `escape`, a key that
// types something to `character`; an unset receiver takes nothing. True
// when the key was Enter, Esc or a character taken: the window is done with it.
bool RouteNumberEntryKey(const QKeyEvent& event, const std::function<void(QChar)>& character,
                         const std::function<void()>& enter, const std::function<void()>& escape);
