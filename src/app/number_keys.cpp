/*
 * Turns key presses into meanings for the song-number entry and routes them. NumberKeyFor
 * classifies one key; IsInsideWindows tests whether a widget lies inside given windows, which
 * suits the `reaches` test. NumberKeyFilter runs as an event filter: for a key press on a widget
 * that `reaches` accepts, it runs the previous or next song command for the arrows, gives other
 * meanings to the entry, and consumes the event.
 */
#include "app/number_keys.h"

#include "app/accelerators.h"
#include "control/command_ids.h"
#include "control/command_table.h"

#include <QKeyEvent>
#include <QWidget>

NumberKey NumberKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Accelerators are checked first, so a key bound to a command, even Enter, Esc or an arrow,
    // yields an empty NumberKey and is left to its command.
    if (CommandForKey(key, modifiers))
        return {};
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return {NumberKey::kEnter, 0};
    if (key == Qt::Key_Escape)
        return {NumberKey::kEscape, 0};
    // Enter and Esc are already handled above, so Ctrl+Enter still reaches the entry, while Ctrl
    // or Alt with an arrow or a typed key does not.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    if (key == Qt::Key_Left)
        return {NumberKey::kPrevious, 0};
    if (key == Qt::Key_Right)
        return {NumberKey::kNext, 0};
    // Keys that type no text, such as Shift alone or function keys, mean nothing.
    if (text.isEmpty())
        return {};
    // Only the first UTF-16 unit of the typed text is kept.
    return {NumberKey::kCharacter, text.at(0).unicode()};
}

bool IsInsideWindows(const QWidget* widget, std::initializer_list<const QWidget*> windows)
{
    if (!widget)
        return false;
    for (const QWidget* window : windows) {
        // QWidget::isAncestorOf does not cross window boundaries, so a separate top-level window
        // parented to one of `windows` does not count as inside it.
        if (window && (window == widget || window->isAncestorOf(widget)))
            return true;
    }
    return false;
}

NumberKeyFilter::NumberKeyFilter(std::function<bool(const QWidget*)> reaches, NumberKeyTarget& entry,
                                 CommandTable& commands, QObject* parent)
    : QObject(parent), reaches_(std::move(reaches)), entry_(entry), commands_(commands)
{
}

bool NumberKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses reach the window system's window first, then the widget
    // with the focus: only the widget is judged.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    // Without a `reaches` function no key is taken.
    if (!reaches_ || !reaches_(widget))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const NumberKey meaning = NumberKeyFor(key->key(), key->modifiers(), key->text());
    // Returning false lets an unrelated key travel on to its widget as usual.
    if (meaning.kind == NumberKey::kNone)
        return false;
    if (meaning.kind == NumberKey::kPrevious)
        commands_.Run(kCmdPreviousSong);
    else if (meaning.kind == NumberKey::kNext)
        commands_.Run(kCmdNextSong);
    else
        entry_.OnNumberKey(meaning);
    // True consumes the event, so the focused widget never handles the same key a second time.
    return true;
}
