#pragma once

#include <QObject>
#include <QString>
#include <Qt>

#include <functional>
#include <initializer_list>

class QWidget;

// What a key press means to the song-number entry.
struct NumberKey {
    enum Kind { kNone, kCharacter, kEnter, kEscape, kPrevious, kNext };
    Kind kind = kNone;
    char16_t character = 0;  // kCharacter: the first unit of the key's text
};

// The meaning of a key press: Enter (the keypad's too) and Esc by their keys,
// the Left and Right arrows as the previous and the next song, any other key
// by the text it types, unless Ctrl or Alt is held. An accelerator key means
// nothing here: its command takes it.
NumberKey NumberKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// Whether `widget` is one of `windows` or lies inside one of them (null
// windows are skipped).
bool IsInsideWindows(const QWidget* widget, std::initializer_list<const QWidget*> windows);

// One application-wide filter of key presses for the song-number entry:
// a key whose receiver `reaches` accepts, and that means something to the
// entry, goes to the entry and no further, so it is handled once.
class NumberKeyFilter : public QObject {
public:
    struct Handlers {
        // Whether a key sent to this widget belongs to the number entry.
        std::function<bool(const QWidget*)> reaches;
        std::function<void(char16_t)> character;
        std::function<void()> enter;
        std::function<void()> escape;
        std::function<void()> previous;
        std::function<void()> next;
    };

    explicit NumberKeyFilter(Handlers handlers, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handlers handlers_;
};
