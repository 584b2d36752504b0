/*
 * Loads a list window's skin image from the application resources by its number.
 */
#include "lists/list_skin.h"

#include <QString>

QPixmap SkinImage(int id)
{
    return QPixmap(QStringLiteral(":/skin/%1.png").arg(id));
}
