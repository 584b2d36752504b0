#pragma once

#include <functional>

class PlayListDlg;

// The play list as the next and previous commands walk it: its main list's
// rows, its current row, playing a row and emptying its search box.
// User-interface thread only.
class PlayListCursor {
public:
    virtual ~PlayListCursor() = default;

    virtual int RowCount() const = 0;
    // The current song's row; -1 for none.
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int row) = 0;
    // Plays the song of main-list row `row` under its title.
    virtual void PlayRow(int row) = 0;
    // Empties the search box, so the main list shows again.
    virtual void ClearSearch() = 0;
};

// The play-list window as a PlayListCursor. `window` gives the window or
// null while there is none; without one the list has no rows.
class PlayListWindowCursor final : public PlayListCursor {
public:
    explicit PlayListWindowCursor(std::function<PlayListDlg*()> window) : window_(std::move(window)) {}

    int RowCount() const override;
    int CurrentRow() const override;
    void SetCurrentRow(int row) override;
    void PlayRow(int row) override;
    void ClearSearch() override;

private:
    PlayListDlg* Window() const { return window_ ? window_() : nullptr; }

    std::function<PlayListDlg*()> window_;
};
