/*
 * Passes the program's desktop requests straight to Qt's desktop services and process launcher.
 */
#include "platform/desktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

bool SystemDesktop::OpenUrl(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool SystemDesktop::StartDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
