/*
 * Checks the accelerators. CommandForKey maps each listed key and exact modifier set to a command,
 * and anything else to nothing. An AcceleratorFilter on the application runs the registered
 * command for a key pressed in any window and keeps that key from the window, while other keys
 * reach it.
 */
#include "app/accelerators.h"
#include "control/command_ids.h"
#include "control/command_table.h"
#include "frame_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(Accelerators, EveryKeyOfTheTableGivesItsCommand)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int command;
    };
    const Case cases[] = {
        {Qt::Key_F12, ctrl, 32793},
        {Qt::Key_F9, ctrl, 32801},
        {Qt::Key_F10, ctrl, 32799},
        {Qt::Key_MediaNext, Qt::NoModifier, 32780},
        {Qt::Key_N, ctrl, 32780},
        {Qt::Key_P, ctrl, 32787},
        {Qt::Key_MediaTogglePlayPause, Qt::NoModifier, 32787},
        {Qt::Key_MediaPlay, Qt::NoModifier, 32787},
        {Qt::Key_MediaPrevious, Qt::NoModifier, 32781},
        {Qt::Key_R, ctrl, 32781},
        {Qt::Key_S, ctrl, 32786},
        {Qt::Key_MediaStop, Qt::NoModifier, 32786},
        {Qt::Key_Left, ctrl, 32783},
        {Qt::Key_Right, ctrl, 32784},
        {Qt::Key_F2, ctrl, 32810},
        {Qt::Key_F3, ctrl, 32809},
        {Qt::Key_F11, ctrl, 32795},
        {Qt::Key_Down, ctrl, 32806},
        {Qt::Key_Up, ctrl, 32805},
        // The arrows of the keypad count as the arrows.
        {Qt::Key_Up, ctrl | Qt::KeypadModifier, 32805},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandForKey(c.key, c.modifiers), c.command) << std::hex << c.key;
    // There are 20 cases against 19 entries, since the keypad Up case is the same key as the plain
    // Up case.
    EXPECT_EQ(AcceleratorTable().size(), 19u);
}

TEST(Accelerators, OtherModifiersGiveNoCommand)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // Adding Shift or Alt, adding Ctrl to a media key, dropping Ctrl, or an unlisted key all give
    // nothing.
    const Case cases[] = {
        {Qt::Key_N, Qt::NoModifier},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_N, Qt::ControlModifier | Qt::AltModifier},
        {Qt::Key_MediaNext, Qt::ControlModifier},
        {Qt::Key_Left, Qt::NoModifier},
        {Qt::Key_F9, Qt::NoModifier},
        {Qt::Key_F1, Qt::ControlModifier},
        {Qt::Key_5, Qt::ControlModifier},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandForKey(c.key, c.modifiers), std::nullopt) << std::hex << c.key;
}

TEST(Accelerators, TheFilterTakesTheKeysOfEveryWindow)
{
    std::vector<int> commands;
    CommandTable table;
    // Each handler records its own id; Ctrl+F9 is expected to reach kCmdNothing.
    for (const int command : {kCmdNextSong, kCmdNothing})
        table.Register(command, [&commands, command] { commands.push_back(command); });
    AcceleratorFilter filter(table);
    qApp->installEventFilter(&filter);
    KeyLog first;
    KeyLog second;
    first.show();
    second.show();

    PressKey(&first, Qt::Key_N, Qt::ControlModifier);
    PressKey(&second, Qt::Key_MediaNext);
    PressKey(&second, Qt::Key_F9, Qt::ControlModifier);
    // This key has no accelerator, so it reaches the first window.
    PressKey(&first, Qt::Key_7);
    qApp->removeEventFilter(&filter);
    // After removal, Ctrl+N reaches the window and runs nothing, so commands holds three entries
    // and first.keys ends with Key_N.
    PressKey(&first, Qt::Key_N, Qt::ControlModifier);

    EXPECT_EQ(commands, (std::vector<int>{kCmdNextSong, kCmdNextSong, kCmdNothing}));
    // Accelerators go no further; other keys reach the window.
    EXPECT_EQ(first.keys, (std::vector<int>{Qt::Key_7, Qt::Key_N}));
    // The second window got only accelerators.
    EXPECT_TRUE(second.keys.empty());
}

}  // namespace
