#pragma once

#include "engines/midi_player.h"
#include "platform/profile.h"
#include "setup/setup_sheet.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

// A setup sheet over a private profile, answered by scripted dialogs. The
// sheet is shown without a modal loop; the MIDI levels are put back after.
class SetupSheetTest : public ::testing::Test {
protected:
    SetupSheetTest()
        : profile_(QString::fromStdString((dir_.path() / "Sonadri.ini").string())),
          sheet_(std::make_unique<CSetupSheet>(QStringLiteral("Cài \u00D0ặt"), nullptr, 0, dialogs_, profile_))
    {
    }
    ~SetupSheetTest() override { MidiChannelLevels = savedLevels_; }

    // Shows the sheet, as running it would, with page `index` in front.
    void OpenPage(int index)
    {
        sheet_->show();
        sheet_->tabs()->setCurrentIndex(index);
    }
    void ClickOk() { sheet_->buttons()->button(QDialogButtonBox::Ok)->click(); }
    void ClickCancel() { sheet_->buttons()->button(QDialogButtonBox::Cancel)->click(); }
    void Close(bool ok) { ok ? ClickOk() : ClickCancel(); }

    TempDir dir_;
    Profile profile_;
    ScriptedDialogs dialogs_;
    std::array<int, 16> savedLevels_ = MidiChannelLevels;
    std::unique_ptr<CSetupSheet> sheet_;
};
