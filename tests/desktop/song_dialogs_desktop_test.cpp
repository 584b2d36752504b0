// The dialogs that choose songs and lists, in the real program with Qt's own
// dialogs (not scripted ones): each lists every song type at once, what the
// user picks with the pointer and the keys arrives, and they speak Vietnamese.

#include "playing_program.h"
#include "play_songs.h"
#include "pointer_and_screen.h"

#include "lists/play_list_dlg.h"
#include "lists/skin_list_ctrl.h"
#include "platform/dialogs.h"
#include "screen/player_window_dlg.h"
#include "setup/audio_setup_page.h"
#include "setup/setup_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// One file of every song type the program plays, and two it does not.
const char* const kSongTypes[] = {"mpg", "vob", "flv", "dat", "kar", "mid", "mp3", "wma",
                                  "kym", "m3u", "avi", "mkv", "swf", "zip", "mp4", "wmv"};
const char* const kOtherFiles[] = {"c.txt", "d.lrc"};

// The song folder: "a.kar" is a real song (it sorts first, so it is the one
// played), the others "b.<type>" are empty.
QStringList WriteSongFolder(const fs::path& folder)
{
    fs::create_directories(folder);
    QStringList songs;
    for (const char* type : kSongTypes) {
        const std::string name = std::string(type == std::string_view("kar") ? "a." : "b.") + type;
        std::ofstream out(folder / name, std::ios::binary);
        if (name == "a.kar")
            out << KarSong();
        songs << QString::fromStdString(name);
    }
    // Names from Windows discs come in capitals.
    std::ofstream(folder / "E.MPG") << "x";
    songs << QStringLiteral("E.MPG");
    for (const char* other : kOtherFiles)
        std::ofstream(folder / other) << "x";
    songs.sort(Qt::CaseInsensitive);
    return songs;
}

QString QPath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Runs `open`, which returns once the dialog it shows has closed; `use` gets
// the modal dialog of type T once it is on screen. A dialog left open is
// cancelled after a bound, so a failure never hangs the run.
template <typename T>
bool WithDialog(const std::function<void()>& open, const std::function<void(T&)>& use)
{
    bool used = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || used || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        used = true;
        QTimer::singleShot(30000, dialog, &QDialog::reject);
        use(*dialog);
    });
    poll.start(20);
    open();
    poll.stop();
    return used;
}

// Clicks the first item of the next popup menu that opens.
class MenuClicker {
public:
    explicit MenuClicker(int item)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this, item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || clicked_ || !menu->windowHandle() || !menu->windowHandle()->isExposed())
                return;
            clicked_ = true;
            QAction* action = menu->actions().value(item);
            if (action)
                ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center()));
        });
        poll_.start(20);
    }

private:
    QTimer poll_;
    bool clicked_ = false;
};

// The view that shows the folder: the list or the details, as the dialog was
// left last time.
QAbstractItemView* ListOf(QFileDialog& dialog)
{
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto* details = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    return list && list->isVisible() ? list : details;
}

// The names the dialog lists in `folder` once it has read the folder.
QStringList ListedIn(QFileDialog& dialog, const fs::path& folder, int expected)
{
    dialog.setDirectory(QPath(folder));
    QAbstractItemView* view = ListOf(dialog);
    auto names = [view] {
        QStringList listed;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            listed << model->index(row, 0, view->rootIndex()).data().toString();
        listed.sort(Qt::CaseInsensitive);
        return listed;
    };
    WaitUntil([&] { return names().size() >= expected; }, 10000);
    WaitUntil([] { return false; }, 300);  // nothing more comes
    return names();
}

// Every listed item lies whole inside the list, and the screenshot shows text
// drawn in it: all of them are seen at once, without scrolling.
void ExpectAllSeenAtOnce(QFileDialog& dialog, const QString& shot)
{
    QAbstractItemView* view = ListOf(dialog);
    view->scrollToTop();
    QApplication::processEvents();
    const QRect frame = dialog.frameGeometry();
    const QImage image = GrabScreen(frame, shot);
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        const QRect item = view->visualRect(index);
        SCOPED_TRACE(index.data().toString().toStdString());
        EXPECT_TRUE(view->viewport()->rect().contains(item));
        const QRect onShot(view->viewport()->mapToGlobal(item.topLeft()) - frame.topLeft(), item.size());
        int dark = 0;
        for (int y = onShot.top(); y <= onShot.bottom(); ++y)
            for (int x = onShot.left(); x <= onShot.right(); ++x)
                if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 90)
                    ++dark;
        EXPECT_GT(dark, 10) << "no text drawn for the item";
    }
}

// Picks every listed file with the pointer and the keys, and opens them.
void ChooseAll(QFileDialog& dialog)
{
    QAbstractItemView* view = ListOf(dialog);
    const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
    ClickAt(view->viewport()->mapToGlobal(view->visualRect(first).center()));
    WaitUntil([view] { return view->hasFocus(); }, 3000);
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    WaitUntil([view] { return view->selectionModel()->selectedRows().size() > 1; }, 3000);
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

// Picks the one listed file `name` and opens it.
void ChooseOne(QFileDialog& dialog, const QString& name)
{
    QAbstractItemView* view = ListOf(dialog);
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (index.data().toString() == name) {
            ClickAt(view->viewport()->mapToGlobal(view->visualRect(index).center()));
            WaitUntil([view, index] { return view->currentIndex() == index; }, 3000);
            Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            return;
        }
    }
    ADD_FAILURE() << "not listed: " << name.toStdString();
}

QString LabelText(QFileDialog& dialog, const char* name)
{
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// The Vietnamese words of a file dialog: labels, buttons, list headers.
void ExpectVietnamese(QFileDialog& dialog, const QString& accept)
{
    EXPECT_EQ(LabelText(dialog, "lookInLabel"), QStringLiteral("Tìm trong:"));
    EXPECT_EQ(LabelText(dialog, "fileTypeLabel"), QStringLiteral("Kiểu file:"));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QStringList texts;
    for (QAbstractButton* button : buttons->buttons())
        texts << button->text();
    EXPECT_TRUE(texts.contains(accept)) << texts.join(u',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Hủy"))) << texts.join(u',').toStdString();
}

QStringList PathsOf(const SongListModel& list)
{
    QStringList paths;
    for (int row = 0; row < list.Count(); ++row)
        paths << QFileInfo(list.Text(row, SongListModel::kColumnPath)).fileName();
    paths.sort(Qt::CaseInsensitive);
    return paths;
}

class SongDialogsDesktop : public ::testing::Test {
protected:
    SongDialogsDesktop()
    {
        program.UseDialogs(dialogs);
        program.WriteSetting("CodePage", 17);
        // Clear of the play list's buttons.
        program.WriteSetting("Video_Left", 1000);
        program.WriteSetting("Video_Top", 500);
        songs = WriteSongFolder(program.songs());
    }

    PlayListDlg& playList() { return *dynamic_cast<PlayListDlg*>(program.frame().playListWindow()); }
    CPlayerDlg& player() { return *dynamic_cast<CPlayerDlg*>(program.frame().playerWindow()); }

    QtDialogs dialogs;
    PlayingProgram program;
    QStringList songs;
};

TEST_F(SongDialogsDesktop, EverySongShowsAtOnceAndCanBeChosen)
{
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.Start());
    QStringList songsNoList = songs;
    songsNoList.removeAll(QStringLiteral("b.m3u"));  // a list adds its own songs (none)

    // The play list's "Thêm Các File": a real click on the add button and
    // on the menu's first item.
    {
        const MenuClicker menu(0);
        QStringList listed;
        const bool shown = WithDialog<QFileDialog>(
            [&] {
                ClickAt(playList().mapToGlobal(QPoint(26, 461)));
                WaitUntil([&] { return playList().mainList().Count() > 0 && !QApplication::activeModalWidget(); },
                          40000);
            },
            [&](QFileDialog& dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Thêm Nhạc Vô Danh Sách"));
                EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
                EXPECT_TRUE(dialog.selectedNameFilter().startsWith(QStringLiteral("Bài Hát (*.mpg")));
                ExpectVietnamese(dialog, QStringLiteral("Mở"));
                listed = ListedIn(dialog, program.songs(), songs.size());
                ExpectAllSeenAtOnce(dialog, QStringLiteral("song_dialog_add_files"));
                ChooseAll(dialog);
            });
        ASSERT_TRUE(shown);
        EXPECT_EQ(listed, songs);
        EXPECT_EQ(PathsOf(playList().mainList()), songsNoList);
    }

    // The player's open button: the same songs, and the first one plays.
    {
        QStringList listed;
        const bool shown = WithDialog<QFileDialog>(
            [&] {
                playList().OnClearList();
                ClickAt(player().mapToGlobal(QPoint(343, 150)));
                WaitUntil([&] { return playList().mainList().Count() > 0 && !QApplication::activeModalWidget(); },
                          40000);
            },
            [&](QFileDialog& dialog) {
                EXPECT_TRUE(dialog.selectedNameFilter().startsWith(QStringLiteral("Bài Hát (*.mpg")));
                EXPECT_TRUE(dialog.nameFilters().contains(QStringLiteral("Video Files (*.mpg)")));
                listed = ListedIn(dialog, program.songs(), songs.size());
                ExpectAllSeenAtOnce(dialog, QStringLiteral("song_dialog_open_button"));
                ChooseAll(dialog);
            });
        ASSERT_TRUE(shown);
        EXPECT_EQ(listed, songs);
        EXPECT_EQ(PathsOf(playList().mainList()), songsNoList);
        EXPECT_TRUE(program.RunUntil([&] { return program.frame().play().playing == 1; }));
        EXPECT_EQ(program.frame().play().mediaKind, kMediaMidi);  // a.kar
    }

    // The exit question while the song plays: "Có" and "Không"; No keeps
    // the program running.
    {
        ASSERT_TRUE(program.RunUntil([&] { return program.screen().GetState() != 0; }));
        QStringList buttons;
        const bool shown = WithDialog<QMessageBox>(
            [&] {
                QTimer::singleShot(0, &player(), [this] { player().OnExit(); });
                WaitUntil([&] { return !buttons.isEmpty() && !QApplication::activeModalWidget(); }, 20000);
            },
            [&](QMessageBox& box) {
                for (QAbstractButton* button : box.buttons())
                    buttons << button->text();
                WaitUntil([] { return false; }, 200);
                GrabScreen(box.frameGeometry(), QStringLiteral("song_dialog_exit_question"));
                QAbstractButton* no = box.button(QMessageBox::No);
                ClickAt(no->mapToGlobal(no->rect().center()));
            });
        ASSERT_TRUE(shown);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("Có"), QStringLiteral("Không")}));
        EXPECT_TRUE(player().isVisible());
    }

    // The setup's background-video browse lists the program's own video.mpg
    // and takes it.
    {
        QString chosen;
        const bool shown = WithDialog<CSetupSheet>(
            [&] {
                ClickAt(player().mapToGlobal(QPoint(387, 150)));
                WaitUntil([&] { return !chosen.isEmpty() && !QApplication::activeModalWidget(); }, 40000);
            },
            [&](CSetupSheet& sheet) {
                sheet.tabs()->setCurrentIndex(1);
                CAudioSetupPage& page = sheet.audioPage();
                WaitUntil([] { return false; }, 200);
                GrabScreen(sheet.frameGeometry(), QStringLiteral("song_dialog_setup_sheet"));
                QStringList listed;
                const bool browsed = WithDialog<QFileDialog>(
                    [&] {
                        QTimer::singleShot(0, page.browseButton(), &QPushButton::click);
                        WaitUntil([&] { return !page.videoEdit()->text().isEmpty() &&
                                               QApplication::activeModalWidget() == &sheet; },
                                  30000);
                    },
                    [&](QFileDialog& dialog) {
                        EXPECT_TRUE(dialog.selectedNameFilter().startsWith(QStringLiteral("Video Nền (*.mpg")));
                        listed = ListedIn(dialog, program.programFolder(), 1);
                        ExpectAllSeenAtOnce(dialog, QStringLiteral("song_dialog_background_video"));
                        ChooseOne(dialog, QStringLiteral("video.mpg"));
                    });
                EXPECT_TRUE(browsed);
                EXPECT_TRUE(listed.contains(QStringLiteral("video.mpg"))) << listed.join(u',').toStdString();
                EXPECT_FALSE(listed.contains(QStringLiteral("applause.mp3")));
                chosen = page.videoEdit()->text();
                sheet.reject();
            });
        ASSERT_TRUE(shown);
        EXPECT_EQ(chosen, QPath(program.programFolder() / "video.mpg"));
    }
}

TEST_F(SongDialogsDesktop, ListsSaveWithTheirSuffixAndLoadSideBySide)
{
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.Start());
    const fs::path lists = program.songs() / "lists";
    fs::create_directories(lists);
    {
        std::ofstream(lists / "old.ksl") << "#SonadriPro VERSION 1.0\n000009\t/k/old.kar\n";
        std::ofstream(lists / "notes.txt") << "x";
    }
    playList().OnClearList();
    playList().AddItem(QStringLiteral("Một"), QStringLiteral("/songs/Một.mp3"), 0);
    playList().AddItem(QStringLiteral("Hai"), QStringLiteral("/songs/Hai.kar"), 1);
    playList().AddItem(QStringLiteral("Ba"), QStringLiteral("/songs/Ba.mpg"), 2);

    // Saved as "party": the dialog adds the type's suffix.
    const bool saved = WithDialog<QFileDialog>(
        [&] {
            QTimer::singleShot(0, &playList(), [this] { playList().OnCommand(PlayListDlg::kSaveList); });
            WaitUntil([&] { return fs::exists(lists / "party.m3u") && !QApplication::activeModalWidget(); },
                      30000);
        },
        [&](QFileDialog& dialog) {
            ExpectVietnamese(dialog, QStringLiteral("Lưu"));
            ListedIn(dialog, lists, 0);
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ClickAt(name->mapToGlobal(name->rect().center()));
            WaitUntil([name] { return name->hasFocus(); }, 3000);
            Xdotool({QStringLiteral("type"), QStringLiteral("party")});
            WaitUntil([name] { return name->text() == QStringLiteral("party"); }, 3000);
            GrabScreen(dialog.frameGeometry(), QStringLiteral("song_dialog_save_list"));
            Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        });
    ASSERT_TRUE(saved);
    EXPECT_TRUE(fs::exists(lists / "party.m3u"));
    EXPECT_FALSE(fs::exists(lists / "party"));

    // The load dialog shows both kinds at once and loads the one chosen.
    QStringList listed;
    const bool loaded = WithDialog<QFileDialog>(
        [&] {
            playList().OnClearList();
            QTimer::singleShot(0, &playList(), [this] { playList().OnCommand(PlayListDlg::kLoadList); });
            WaitUntil([&] { return playList().mainList().Count() == 3 && !QApplication::activeModalWidget(); },
                      30000);
        },
        [&](QFileDialog& dialog) {
            EXPECT_TRUE(dialog.selectedNameFilter().startsWith(QStringLiteral("Danh Sách Nhạc (*.m3u *.ksl)")));
            listed = ListedIn(dialog, lists, 2);
            ExpectAllSeenAtOnce(dialog, QStringLiteral("song_dialog_load_list"));
            ChooseOne(dialog, QStringLiteral("party.m3u"));
        });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(listed, (QStringList{"old.ksl", "party.m3u"}));
    EXPECT_EQ(PathsOf(playList().mainList()), (QStringList{"Ba.mpg", "Hai.kar", "Một.mp3"}));

    // The folder dialog of "Thêm Thư Mục", in Vietnamese too.
    const bool folderShown = WithDialog<QFileDialog>(
        [&] {
            bool returned = false;
            QTimer::singleShot(0, &playList(), [this, &returned] {
                playList().OnCommand(PlayListDlg::kAddFolder);
                returned = true;
            });
            WaitUntil([&] { return returned; }, 30000);
        },
        [&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Thêm Thư Mục Vô Danh Sách"));
            ExpectVietnamese(dialog, QStringLiteral("Chọn"));
            EXPECT_EQ(LabelText(dialog, "fileNameLabel"), QStringLiteral("Thư mục:"));
            ListedIn(dialog, program.songs(), 1);
            GrabScreen(dialog.frameGeometry(), QStringLiteral("song_dialog_folder"));
            Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        });
    EXPECT_TRUE(folderShown);
}

}  // namespace
