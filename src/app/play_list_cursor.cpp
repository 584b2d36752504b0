/*
 * Each member asks `window_` for the play-list window at call time and acts on its main list or
 * search box; with no window it does nothing and reports 0 rows and row -1.
 */
#include "app/play_list_cursor.h"

#include "lists/play_list_dlg.h"

#include <QLineEdit>

int PlayListWindowCursor::RowCount() const
{
    PlayListDlg* window = Window();
    return window ? window->mainList().Count() : 0;
}

int PlayListWindowCursor::CurrentRow() const
{
    PlayListDlg* window = Window();
    return window ? window->mainList().currentItem() : -1;
}

void PlayListWindowCursor::SetCurrentRow(int row)
{
    if (PlayListDlg* window = Window())
        window->mainList().SetCurrentItem(row);
}

void PlayListWindowCursor::PlayRow(int row)
{
    if (PlayListDlg* window = Window())
        window->PlayItem(row);
}

void PlayListWindowCursor::ClearSearch()
{
    if (PlayListDlg* window = Window())
        window->searchBox().clear();
}
