// The player window's setup button in the real program: the setup sheet opens
// over it, and what the user confirms there reaches the running karaoke screen
// and the settings file.

#include "playing_program.h"
#include "pointer_and_screen.h"

#include "screen/player_window_dlg.h"
#include "setup/display_setup.h"
#include "setup/setup_sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

constexpr QPoint kPlayerAt(720, 40);

TEST(PlayerSetupDesktop, TheSetupButtonOpensTheSheetAndItsChoiceReachesTheScreen)
{
    PlayingProgram program;
    ASSERT_TRUE(program.ready());
    program.WriteSetting("Player_Left", kPlayerAt.x());
    program.WriteSetting("Player_Top", kPlayerAt.y());
    ASSERT_TRUE(program.Start());
    auto* player = dynamic_cast<CPlayerDlg*>(program.frame().playerWindow());
    ASSERT_NE(player, nullptr);
    const QString faceBefore = program.screen().FontName();

    // While the sheet runs: the next lyric face chosen in its list with the
    // pointer and the keys, then a real click on OK.
    QString chosen;
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* sheet = qobject_cast<CSetupSheet*>(QApplication::activeModalWidget());
        if (!sheet || opened || !sheet->windowHandle() || !sheet->windowHandle()->isExposed())
            return;
        opened = true;
        QComboBox* faces = sheet->displayPage().fontCombo();
        ClickAt(faces->mapToGlobal(faces->rect().center()));
        QTimer::singleShot(300, [&chosen, sheet, faces] {
            Xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
            QTimer::singleShot(300, [&chosen, sheet, faces] {
                chosen = faces->currentText();
                GrabScreen(sheet->frameGeometry(), QStringLiteral("player_setup_sheet"));
                QPushButton* ok = sheet->buttons()->button(QDialogButtonBox::Ok);
                ClickAt(ok->mapToGlobal(ok->rect().center()));
            });
        });
    });
    poll.start(20);
    ASSERT_TRUE(ClickAt(player->mapToGlobal(QPoint(387, 150))));
    ASSERT_TRUE(program.RunUntil([&] { return !chosen.isEmpty() && !QApplication::activeModalWidget(); }))
        << "the sheet never opened or never closed";
    poll.stop();

    EXPECT_NE(chosen, faceBefore);
    EXPECT_EQ(program.screen().FontName(), chosen);
    EXPECT_EQ(Profile(program.settingsPath()).GetString(QStringLiteral("Setup"), QStringLiteral("DefaultFontName"), {}),
              chosen);
}

}  // namespace
