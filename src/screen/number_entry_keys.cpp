/*
 * Sorts a key event into Enter (Return or keypad Enter), Esc or a typed character and calls the
 * matching receiver; Enter and Esc count as handled even when their receiver is unset.
 */
#include "screen/number_entry_keys.h"

#include <QKeyEvent>

bool RouteNumberEntryKey(const QKeyEvent& event, const std::function<void(QChar)>& character,
                         const std::function<void()>& enter, const std::function<void()>& escape)
{
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (enter)
            enter();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (escape)
            escape();
        return true;
    }
    // Only the first character of the text is passed on; empty text, or no character receiver,
    // returns false.
    const QString text = event.text();
    if (text.isEmpty() || !character)
        return false;
    character(text.at(0));
    return true;
}
