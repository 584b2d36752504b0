#pragma once

#include "lists/list_window_hosts.h"
#include "lists/popup_menus.h"
#include "lists/song_list_model.h"
#include "platform/profile.h"
#include "screen/program_state.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <deque>
#include <ostream>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The main frame as the list windows see it: every call recorded in order.
class RecordingHosts : public PlayListHost, public ReservedListHost {
public:
    QStringList calls;
    QString programFolder;
    std::optional<QRect> playerRect;

    void SetSongTitle(const QString& title) override { calls << QStringLiteral("title[%1]").arg(title); }
    void PlayFile(const QString& path) override { calls << QStringLiteral("play %1").arg(path); }
    void ReserveNumberedSong(const QString& path, int number, bool atTop) override
    {
        calls << QStringLiteral("reserve %1 %2%3").arg(path).arg(number).arg(atTop ? " top" : "");
    }
    QString ProgramFolder() const override { return programFolder; }
    std::optional<QRect> PlayerWindowRect() const override { return playerRect; }
    void PlayListHidden() override { calls << QStringLiteral("play list hidden"); }
    void ShowReservedOnScreen() override { calls << QStringLiteral("show reserved"); }
    void ClearPlayListCurrentItem() override { calls << QStringLiteral("play list current -1"); }
    void RepaintPlayList() override { calls << QStringLiteral("play list repaint"); }
};

// Popup menus that record what they offered and choose a queued id.
class ScriptedMenus : public PopupMenus {
public:
    std::deque<int> choices;
    std::vector<std::vector<MenuItem>> shown;

    int Track(QWidget*, const std::vector<MenuItem>& items, const QPoint&) override
    {
        shown.push_back(items);
        if (choices.empty())
            return 0;
        const int id = choices.front();
        choices.pop_front();
        return id;
    }
};

inline QString QPath(const std::filesystem::path& path)
{
    return QFile::decodeName(path.c_str());
}

// The bytes of `text` as a list file is written: UTF-16LE with a mark.
inline std::string Utf16LeWithMark(const QString& text)
{
    std::string bytes = "\xFF\xFE";
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

// The bytes of a file.
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The column-1 texts of a list's rows, in order.
inline QStringList TitlesOf(const SongListModel& rows)
{
    QStringList titles;
    for (int row = 0; row < rows.Count(); ++row)
        titles << rows.Text(row, SongListModel::kColumnTitle);
    return titles;
}

// What a list window is made with: a settings file of its own, the settings
// members, the recorded program, dialogs and desktop.
struct ListWindowWorld {
    TempDir dir;
    Profile profile{QPath(dir.path() / "Sonadri.ini")};
    AppSettings settings;
    RecordingHosts hosts;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
};
