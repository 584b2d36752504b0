#pragma once

#include <QString>
#include <QStringList>

class QUrl;

// What the program asks of the desktop: a web address opened in the user's
// browser, and a separate program started on its own. Behind an interface so
// that tests record the requests instead of launching anything.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Opens `url` with the desktop's handler for it; false when none took it.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Starts `program` with `arguments`, each passed as it is (no shell reads
    // them), and does not wait for it; false when it could not start.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

// The real desktop: QDesktopServices and QProcess.
class SystemDesktop : public Desktop {
public:
    bool OpenUrl(const QUrl& url) override;
    bool StartDetached(const QString& program, const QStringList& arguments) override;
};
