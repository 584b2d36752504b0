#pragma once

#include "control/number_key.h"

#include <QObject>
#include <QString>
#include <Qt>

#include <functional>
#include <initializer_list>

class QWidget;

// The meaning of a key press: Enter (the keypad's too) and Esc by their keys,
// the Left and Right arrows as the previous and the next song, any other key
// by the text it types, unless Ctrl or Alt is held. An accelerator key means
// nothing here: its command takes it.
NumberKey NumberKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// Whether `widget` is one of `windows` or lies inside one of them (null
// windows are skipped).
bool IsInsideWindows(const QWidget* widget, std::initializer_list<const QWidget*> windows);

class CommandTable;

// One application-wide filter of key presses for the song-number entry:
// a key whose receiver `reaches` accepts, and that means something to the
// entry, goes no further: typed characters, Enter and Esc straight to the
// entry, the arrows to the previous and next song commands. So a key is
// handled once.
class NumberKeyFilter : public QObject {
public:
    // `entry` and `commands` outlive the filter.
    NumberKeyFilter(std::function<bool(const QWidget*)> reaches, NumberKeyTarget& entry, CommandTable& commands,
                    QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QWidget*)> reaches_;
    NumberKeyTarget& entry_;
    CommandTable& commands_;
};
