/*
 * Shows a Qt menu whose actions carry their item ids as data, and returns the chosen id, or 0 when
 * nothing was chosen.
 */
#include "lists/popup_menus.h"

#include <QAction>
#include <QMenu>

int QtPopupMenus::Track(QWidget* owner, const std::vector<MenuItem>& items, const QPoint& at)
{
    QMenu menu(owner);
    for (const MenuItem& item : items)
        menu.addAction(item.text)->setData(item.id);
    const QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}
