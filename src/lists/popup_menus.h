#pragma once

#include <QPoint>
#include <QString>

#include <vector>

class QWidget;

// A popup menu's entry: the command it gives and its text.
struct MenuItem {
    int id;
    QString text;
};

// The popup menus of the list windows, behind an interface so that tests
// choose an entry instead of a menu blocking them.
class PopupMenus {
public:
    virtual ~PopupMenus() = default;
    // Shows `items` at the screen point `at` until one is chosen; its id,
    // or 0 when the menu was closed without a choice.
    virtual int Track(QWidget* owner, const std::vector<MenuItem>& items, const QPoint& at) = 0;
};

// Qt's own popup menu.
class QtPopupMenus : public PopupMenus {
public:
    int Track(QWidget* owner, const std::vector<MenuItem>& items, const QPoint& at) override;
};
