/*
 * Builds a play-list window inside a ListWindowWorld, whose hosts, settings, profile, dialogs and
 * desktop record what the window does. The reserved list is switched off and scripted popup menus
 * are attached. The window is held in a unique_ptr so a test can destroy it to run the
 * program-exit path. AddSongs and Titles give tests a short way to fill the list and read back its
 * titles.
 */
#pragma once

#include "list_test_support.h"
#include "lists/play_list_dlg.h"
#include "platform/profile.h"
#include "screen/program_state.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

// A play-list window with the program around it recorded.
class PlayListTest : public ::testing::Test, protected ListWindowWorld {
protected:
    PlayListTest()
        : list(hosts, settings), window(std::make_unique<PlayListDlg>(list, hosts, settings, profile, dialogs, desktop))
    {
        // Set after the window is built, so it holds for whatever the tests do next.
        settings.ReservedListEnable = 0;
        window->SetPopupMenus(&menus);
    }

    // Adds numbered rows "00000n - <title>" with paths "/songs/<title>.mp3".
    void AddSongs(std::initializer_list<const char16_t*> titles)
    {
        for (const char16_t* title : titles) {
            const QString text = QString::fromUtf16(title);
            // Each song is appended at the current end of the list.
            window->AddItem(text, QStringLiteral("/songs/%1.mp3").arg(text), window->mainList().Count());
        }
    }

    QStringList Titles() const { return TitlesOf(window->mainList()); }

    ScriptedMenus menus;
    // Declared before window, so it is built first and destroyed after the window that was given
    // it.
    PlayList list;
    std::unique_ptr<PlayListDlg> window;
};
