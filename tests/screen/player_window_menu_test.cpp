// The player window's menu, the exit question, always-on-top and minimise.
#include "support/player_window_rig.h"

#include "screen/skin_primitives.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One menu entry as these tests compare it; a separator counts as id 0, whatever data its action
// holds.
struct Item {
    int id;
    QString text;
    bool checkable;
};

// Reads the menu's actions in their shown order, so a moved or extra entry changes every later
// index the tests use.
std::vector<Item> Items(const QMenu& menu)
{
    std::vector<Item> items;
    for (const QAction* action : menu.actions())
        items.push_back({action->isSeparator() ? 0 : action->data().toInt(), action->text(), action->isCheckable()});
    return items;
}

// Eight entries are expected, two of them separators; the setup entry sits at index 4 and
// always-on-top at index 5, as other tests rely on.
TEST(PlayerWindowMenu, ItemsIdsAndTextsInOrder)
{
    const std::unique_ptr<QMenu> menu = BuildPlayerMenu(false);
    const std::vector<Item> items = Items(*menu);
    const std::vector<std::pair<int, QString>> expected{
        {1224, QStringLiteral("Về Phần Mềm Sonadri...")},
        {0, QString()},
        {1231, QStringLiteral("Kiểm Tra Cập Nhật")},
        {1225, QStringLiteral("Hỏi")},
        {1226, QStringLiteral("Cài Đặt...")},
        {1227, QStringLiteral("Luôn ở Trên")},
        {0, QString()},
        {1230, QStringLiteral("Thoát")},
    };
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, expected[i].first) << i;
        EXPECT_EQ(items[i].text, expected[i].second) << i;
        // Only the entry whose id equals kMenuAlwaysOnTop may be checkable; separators, with id 0,
        // never match it.
        EXPECT_EQ(items[i].checkable, expected[i].first == kMenuAlwaysOnTop) << i;
    }
    // "Cài Đặt..." is written with U+0110, the setup sheet's caption with U+00D0.
    EXPECT_TRUE(items[4].text.contains(QChar(0x0110)));
}

struct MenuChoice {
    int id;
    std::vector<std::string> calls;
};

TEST(PlayerWindowMenu, TheMenuIconOpensTheMenuAndEachItemReachesItsCommand)
{
    // The last case returns id 0, as when nothing is chosen, and must reach no command at all.
    const MenuChoice choices[] = {
        {kMenuAbout, {"OnAbout(owner)"}},
        {kMenuCheckUpdate, {"OnCheckUpdate(owner)"}},
        {kMenuHelp, {"OnHelp"}},
        {kMenuSetup, {"OnSetup(owner)"}},
        {kMenuAlwaysOnTop, {"SetMainTopMost(1)"}},
        {kMenuExit, {"StopAudio", "StopVideo", "CloseProgram"}},
        {0, {}},
    };
    for (const MenuChoice& choice : choices) {
        // A fresh rig for each choice keeps one choice's recorded calls out of the next.
        PlayerWindowRig rig;
        CPlayerDlg& window = *rig.window;
        int opened = 0;
        // The runner stands in for the menu's own loop: it counts how often the menu opens and
        // answers with the chosen id at once.
        window.SetMenuRunner([&](QMenu& menu, QPoint) {
            ++opened;
            EXPECT_EQ(menu.actions().size(), 8);
            return choice.id;
        });
        // The menu icon's spot near the top-left corner.
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, {18, 11});
        EXPECT_EQ(opened, 1);
        // The command arrives once the menu has closed.
        EXPECT_TRUE(rig.commands.calls.empty());
        // Only after queued events run does the chosen command reach the commands object.
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.commands.calls, choice.calls) << choice.id;
    }
}

// The runner destroys the player window while the menu is still up; the menu must be gone
// afterwards, and the Exit it returned must run nothing.
TEST(PlayerWindowMenu, TheProgramClosingWhileTheMenuIsOpenLeavesNothingBehind)
{
    PlayerWindowRig rig;
    CPlayerDlg* window = rig.window.get();
    QPointer<QMenu> shown;
    window->SetMenuRunner([&](QMenu& menu, QPoint) {
        shown = &menu;
        rig.window.reset();  // as the frame's close would, from the menu's own loop
        return static_cast<int>(kMenuExit);
    });
    window->ShowContextMenu();
    EXPECT_TRUE(shown.isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.commands.calls.empty());
}

// A shown player window with a shown reserved list and a hidden play list.
struct WithCompanions {
    // The play list is registered as a companion but never shown, so the tests can check that a
    // hidden companion stays hidden.
    WithCompanions()
    {
        rig.commands.companions.reservedList = &reserved;
        rig.commands.companions.playList = &playList;
        rig.window->show();
        reserved.show();
    }
    PlayerWindowRig rig;
    QWidget reserved;
    QWidget playList;
};

TEST(PlayerWindowMenu, AlwaysOnTopIsCheckedAndAppliesToEveryWindow)
{
    WithCompanions shown;
    auto& [rig, reserved, playList] = shown;
    CPlayerDlg& window = *rig.window;

    bool checkedWhenOpened = true;
    window.SetMenuRunner([&](QMenu& menu, QPoint) {
        // Index 5 is always-on-top in the order the first test checks.
        checkedWhenOpened = menu.actions().at(5)->isChecked();
        return 0;
    });
    window.ShowContextMenu();
    EXPECT_FALSE(checkedWhenOpened);

    // Calling the command directly skips the menu runner; the next ShowContextMenu then reads the
    // new checked state.
    window.OnMenuCommand(kMenuAlwaysOnTop);
    EXPECT_TRUE(window.alwaysOnTop());
    window.ShowContextMenu();
    EXPECT_TRUE(checkedWhenOpened);
    for (QWidget* each : {static_cast<QWidget*>(&window), &reserved, &playList})
        EXPECT_TRUE(each->windowFlags() & Qt::WindowStaysOnTopHint);
    // Shown again where they were; a hidden one keeps the hint for later.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(reserved.isVisible());
    EXPECT_FALSE(playList.isVisible());
    // Changing window flags in Qt hides a widget and recreates its native window, so the rounded
    // mask, 416 by 181 with radius 16, is checked to be in place again.
    EXPECT_EQ(window.mask(), RoundedRegion({416, 181}, 16));

    window.OnMenuCommand(kMenuAlwaysOnTop);
    EXPECT_FALSE(window.alwaysOnTop());
    EXPECT_FALSE(reserved.windowFlags() & Qt::WindowStaysOnTopHint);
    // Each toggle reports the new state once: 1 when turned on, then 0 when turned off.
    EXPECT_EQ(rig.commands.calls, (std::vector<std::string>{"SetMainTopMost(1)", "SetMainTopMost(0)"}));
}

struct ExitCase {
    int screenState;
    std::optional<bool> answer;  // nothing: no question asked
    bool closes;
};

TEST(PlayerWindowMenu, ExitAsksOnlyWhileASongIsLoaded)
{
    // State 0 closes without asking; states 1 to 3 ask, and the program closes only on a yes.
    const ExitCase cases[] = {
        {0, std::nullopt, true},
        {1, true, true},
        {1, false, false},
        {2, false, false},
        {3, true, true},
    };
    for (const ExitCase& c : cases) {
        PlayerWindowRig rig;
        rig.commands.screenState = c.screenState;
        if (c.answer)
            rig.dialogs.answers.push_back(*c.answer);
        // The close spot runs the same command as the menu item.
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, Qt::NoModifier, {395, 9});
        const auto questions = rig.dialogs.Of(ScriptedDialogs::Call::kQuestion);
        ASSERT_EQ(questions.size(), c.answer ? 1u : 0u) << c.screenState;
        if (c.answer) {
            EXPECT_EQ(questions[0].text,
                      QStringLiteral("Nhạc đang chơi.  Bạn có thực sự muốn kết thúc chương trình này không?"));
            EXPECT_EQ(questions[0].icon, Dialogs::Icon::Question);
            // The default button is yes, so Enter confirms the exit.
            EXPECT_FALSE(questions[0].defaultNo);
        }
        const std::vector<std::string> closing{"StopAudio", "StopVideo", "CloseProgram"};
        // Closing always stops audio, then video, then closes the program, in that order.
        EXPECT_EQ(rig.commands.calls, c.closes ? closing : std::vector<std::string>{}) << c.screenState;
    }
}

TEST(PlayerWindowMenu, MinimiseHidesTheOtherWindowsUntilThePlayerComesBack)
{
    WithCompanions shown;
    auto& [rig, reserved, playList] = shown;
    CPlayerDlg& window = *rig.window;

    // The minimise spot on the title strip, left of the close spot at 395.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, {368, 9});
    EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(reserved.isVisible());
    EXPECT_FALSE(playList.isVisible());

    // Restoring the player brings back only the companions that were showing before it was
    // minimised.
    window.showNormal();
    EXPECT_TRUE(reserved.isVisible());
    // The play list was hidden before and stays so.
    EXPECT_FALSE(playList.isVisible());
    // Minimising and restoring run no player commands.
    EXPECT_TRUE(rig.commands.calls.empty());
}

}  // namespace
