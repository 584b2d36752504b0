#pragma once

#include <QObject>
#include <Qt>

#include <optional>
#include <span>

class CommandTable;

// One accelerator key: a key with exactly these modifiers gives a command.
struct Accelerator {
    int key;                         // Qt::Key
    Qt::KeyboardModifiers modifiers; // Control, Shift and Alt must match exactly
    int command;                     // FrameCommand
};

// The program's accelerator table: the Ctrl keys and the media keys.
std::span<const Accelerator> AcceleratorTable();

// The command a key press gives, or nothing. Keypad and other modifiers than
// Control, Shift and Alt do not count.
std::optional<int> CommandForKey(int key, Qt::KeyboardModifiers modifiers);

// Watches every key press of the application, whichever window has the
// focus, and runs the accelerator keys' commands; such a key goes no
// further. Install it on the application object.
class AcceleratorFilter : public QObject {
public:
    // The commands run from `commands`, which outlives the filter.
    explicit AcceleratorFilter(CommandTable& commands, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandTable& commands_;
};
