// Which key presses reach the song-number entry, and that each is handled once.

#include "app/number_keys.h"
#include "control/command_ids.h"
#include "control/command_table.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Each row calls NumberKeyFor alone, with a key code, its modifiers and the text Qt would attach
// to the press. It checks the kind and character returned; character is 0 in every row whose kind
// is not kCharacter.
TEST(NumberKeys, KeysMeanCharactersEnterEscOrTheSongBeforeAndAfter)
{
    // what is streamed into every failure message, so a failing row names itself.
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        NumberKey::Kind kind;
        char16_t character;
    };
    // For characters the rows follow the text, not the key code: Backspace with "\b" gives
    // character 8, but Ctrl+N gives kNone though its text is "\x0e", and Ctrl+1 or Alt+2 give
    // kNone though their text is a digit. Keypad and Shift keep a key's meaning, while Ctrl or Alt
    // turn the arrows into kNone.
    const Case cases[] = {
        {"a digit", Qt::Key_7, Qt::NoModifier, "7", NumberKey::kCharacter, u'7'},
        {"a keypad digit", Qt::Key_3, Qt::KeypadModifier, "3", NumberKey::kCharacter, u'3'},
        {"Backspace types its character", Qt::Key_Backspace, Qt::NoModifier, "\b",
         NumberKey::kCharacter, 8},
        {"a letter", Qt::Key_A, Qt::ShiftModifier, "A", NumberKey::kCharacter, u'A'},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", NumberKey::kEnter, 0},
        {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", NumberKey::kEnter, 0},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, "\x1b", NumberKey::kEscape, 0},
        {"Ctrl+F10 is the accelerator's", Qt::Key_F10, Qt::ControlModifier, "", NumberKey::kNone, 0},
        {"Ctrl+N is the accelerator's", Qt::Key_N, Qt::ControlModifier, "\x0e", NumberKey::kNone, 0},
        {"Ctrl+1 types nothing", Qt::Key_1, Qt::ControlModifier, "1", NumberKey::kNone, 0},
        {"Alt+2 types nothing", Qt::Key_2, Qt::AltModifier, "2", NumberKey::kNone, 0},
        {"a key without text", Qt::Key_F5, Qt::NoModifier, "", NumberKey::kNone, 0},
        {"Left: the previous song", Qt::Key_Left, Qt::NoModifier, "", NumberKey::kPrevious, 0},
        {"Right: the next song", Qt::Key_Right, Qt::NoModifier, "", NumberKey::kNext, 0},
        {"Right of the keypad", Qt::Key_Right, Qt::KeypadModifier, "", NumberKey::kNext, 0},
        {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, "", NumberKey::kPrevious, 0},
        {"Ctrl+Left is the tempo's", Qt::Key_Left, Qt::ControlModifier, "", NumberKey::kNone, 0},
        {"Ctrl+Right is the tempo's", Qt::Key_Right, Qt::ControlModifier, "", NumberKey::kNone, 0},
        {"Alt+Left is the window system's", Qt::Key_Left, Qt::AltModifier, "", NumberKey::kNone, 0},
    };
    for (const Case& c : cases) {
        const NumberKey meaning = NumberKeyFor(c.key, c.modifiers, c.text);
        EXPECT_EQ(meaning.kind, c.kind) << c.what;
        EXPECT_EQ(meaning.character, c.character) << c.what;
    }
}

namespace {

// The entry as far as keys go: what each meaning did.
struct KeyLogEntry : NumberKeyTarget {
    // Counts each meaning, so a key delivered twice shows up as a doubled character or count.
    // kPrevious, kNext and kNone all land in others, which the walk test expects to stay 0 while
    // it counts the arrows through the registered commands.
    void OnNumberKey(const NumberKey& key) override
    {
        switch (key.kind) {
        // Backspace is appended as the character 8 rather than deleting anything, which is why the
        // walk test expects "1234\b".
        case NumberKey::kCharacter: typed += QChar(key.character); break;
        case NumberKey::kEnter: ++enters; break;
        case NumberKey::kEscape: ++escapes; break;
        default: ++others; break;
        }
    }
    QString typed;
    int enters = 0;
    int escapes = 0;
    int others = 0;
};

// The windows of the program as far as keys go: two that belong to the
// number entry (with children) and a play list with its search box.
struct KeyRig {
    // Members are built in declaration order, so each parent exists before a child is given it,
    // and the filter is built after the entry and command table it is handed. Only the player and
    // video windows are listed to IsInsideWindows, so keys of the play list and its search box
    // fall outside them.
    KeyRig()
        : button(&player),
          inner(&video),
          innerChild(&inner),
          searchBox(&playList),
          filter([this](const QWidget* w) { return IsInsideWindows(w, {&player, nullptr, &video}); }, entry,
                 commands)
    {
        // The previous and next counters show when an arrow reaches the song commands through the
        // filter's command table instead of the entry.
        commands.Register(kCmdPreviousSong, [this] { ++previous; });
        commands.Register(kCmdNextSong, [this] { ++next; });
        // Installed on qApp, the filter sees the key events of every widget in the application.
        qApp->installEventFilter(&filter);
        for (QWidget* window : {&player, &video, &playList})
            window->show();
    }
    // The destructor body runs before any member is destroyed, so the filter is removed while it
    // still exists and no later test sees it installed.
    ~KeyRig() { qApp->removeEventFilter(&filter); }

    // player holds button; video holds inner, which holds innerChild two levels down; playList
    // holds searchBox.
    QWidget player;
    QPushButton button;
    QWidget video;
    QWidget inner;
    QWidget innerChild;
    QWidget playList;
    QLineEdit searchBox;
    KeyLogEntry entry;
    CommandTable commands;
    NumberKeyFilter filter;
    int previous = 0;
    int next = 0;
};

}  // namespace

// Traced: 1, 2, 3, keypad 4 and Backspace give "1234\b", keypad Enter and Return give two enters,
// Esc gives one escape, Left gives one previous and the two Rights give two nexts.
TEST(NumberKeys, KeysOfThePlayerAndVideoWindowsAndTheirChildrenReachTheEntryOnce)
{
    KeyRig rig;
    QTest::keyClick(&rig.player, Qt::Key_1);
    QTest::keyClick(&rig.button, Qt::Key_2);
    // Unhandled by the child, a key travels up to its parents: it still
    // counts once.
    QTest::keyClick(&rig.innerChild, Qt::Key_3);
    // The keypad modifier still types its digit.
    QTest::keyClick(&rig.video, Qt::Key_4, Qt::KeypadModifier);
    QTest::keyClick(&rig.inner, Qt::Key_Backspace);
    QTest::keyClick(&rig.innerChild, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&rig.button, Qt::Key_Return);
    QTest::keyClick(&rig.video, Qt::Key_Escape);
    QTest::keyClick(&rig.button, Qt::Key_Left);
    QTest::keyClick(&rig.innerChild, Qt::Key_Right);
    QTest::keyClick(&rig.video, Qt::Key_Right);
    EXPECT_EQ(rig.entry.typed, QString("1234\b"));
    EXPECT_EQ(rig.entry.enters, 2);
    EXPECT_EQ(rig.entry.escapes, 1);
    EXPECT_EQ(rig.entry.others, 0);
    EXPECT_EQ(rig.previous, 1);
    EXPECT_EQ(rig.next, 2);
}

// Keys sent to the search box or to the play list window must reach neither the entry nor the song
// commands.
TEST(NumberKeys, ThePlayListsSearchBoxKeepsItsKeys)
{
    KeyRig rig;
    QTest::keyClicks(&rig.searchBox, "12");
    QTest::keyClick(&rig.searchBox, Qt::Key_Return);
    QTest::keyClick(&rig.playList, Qt::Key_3);
    // The arrows move the search box's cursor, never the song.
    QTest::keyClick(&rig.searchBox, Qt::Key_Left);
    QTest::keyClicks(&rig.searchBox, "4");
    QTest::keyClick(&rig.searchBox, Qt::Key_Right);
    // "12" leaves the cursor after 2, Left moves it between 1 and 2, "4" is inserted there, and
    // Right only moves the cursor, giving "142".
    EXPECT_EQ(rig.searchBox.text(), QString("142"));
    EXPECT_EQ(rig.previous + rig.next, 0);
    EXPECT_TRUE(rig.entry.typed.isEmpty());
    EXPECT_EQ(rig.entry.enters, 0);
}
