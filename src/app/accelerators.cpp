/*
 * Maps key presses to frame commands through one fixed table and runs them from an
 * application-wide event filter. CommandForKey is the only lookup: AcceleratorTable hands out the
 * same table read-only. The filter calls CommandForKey for each key press and passes a match to
 * the CommandTable.
 */
#include "app/accelerators.h"

#include "control/command_ids.h"
#include "control/command_table.h"

#include <QKeyEvent>

namespace {

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// Only these three modifiers take part in a match; any other modifier bit is masked off before
// comparing.
constexpr Qt::KeyboardModifiers kCounted =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// The Play/Pause key arrives as Key_MediaPlay from X11 and as
// Key_MediaTogglePlayPause elsewhere: both are the one key.
constexpr Accelerator kTable[] = {
    {Qt::Key_F12, kCtrl, kCmdAudioTrack},
    {Qt::Key_F9, kCtrl, kCmdNothing},
    {Qt::Key_F10, kCtrl, kCmdReserveNumberFirst},
    {Qt::Key_MediaNext, kNone, kCmdNextSong},
    {Qt::Key_N, kCtrl, kCmdNextSong},
    {Qt::Key_P, kCtrl, kCmdPlayCurrent},
    {Qt::Key_MediaTogglePlayPause, kNone, kCmdPlayCurrent},
    {Qt::Key_MediaPlay, kNone, kCmdPlayCurrent},
    {Qt::Key_MediaPrevious, kNone, kCmdPreviousSong},
    {Qt::Key_R, kCtrl, kCmdPreviousSong},
    {Qt::Key_S, kCtrl, kCmdStop},
    {Qt::Key_MediaStop, kNone, kCmdStop},
    {Qt::Key_Left, kCtrl, kCmdTempoDown},
    {Qt::Key_Right, kCtrl, kCmdTempoUp},
    {Qt::Key_F2, kCtrl, kCmdKeyShiftDown},
    {Qt::Key_F3, kCtrl, kCmdKeyShiftUp},
    {Qt::Key_F11, kCtrl, kCmdToggleBackground},
    {Qt::Key_Down, kCtrl, kCmdVolumeDown},
    {Qt::Key_Up, kCtrl, kCmdVolumeUp},
};

}  // namespace

std::span<const Accelerator> AcceleratorTable()
{
    return kTable;
}

std::optional<int> CommandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Masking first keeps extra flags from spoiling a match: Control plus Keypad with N becomes
    // Control and matches the Ctrl+N row. Ctrl+Shift+N matches nothing, since the comparison is
    // exact.
    const Qt::KeyboardModifiers counted = modifiers & kCounted;
    for (const Accelerator& entry : kTable) {
        if (entry.key == key && entry.modifiers == counted)
            return entry.command;
    }
    return std::nullopt;
}

AcceleratorFilter::AcceleratorFilter(CommandTable& commands, QObject* parent)
    : QObject(parent), commands_(commands)
{
}

bool AcceleratorFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Events other than key presses go to the base class; a key press without a command returns
    // false and is delivered as usual.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<int> command = CommandForKey(key->key(), key->modifiers());
    if (!command)
        return false;
    // Returning true consumes the key, so the focused widget never sees it.
    commands_.Run(*command);
    return true;
}
