#pragma once

#include "program_version.h"
#include "services/update_answer.h"
#include "services/update_version_file.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>

class Desktop;
class Dialogs;
class QNetworkReply;
class QWidget;

// Asks the update server whether a newer version exists, without blocking
// the user-interface thread: `Check` returns at once and the outcome comes
// later from the event loop through one of the three virtual calls, which
// tests override. A wait cursor shows until the answer is known.
class CUpdateCheck : public QObject {
    Q_OBJECT

public:
    // How long a transfer may go without receiving anything, in milliseconds.
    static constexpr int kDefaultTransferTimeoutMs = 15000;
    // How many redirects one file may go through.
    static constexpr int kMaxRedirects = 5;

    // `owner` is the window the message boxes belong to (may be null).
    CUpdateCheck(Dialogs& dialogs, Desktop& desktop, QWidget* owner = nullptr);
    ~CUpdateCheck() override;
    CUpdateCheck(const CUpdateCheck&) = delete;
    CUpdateCheck& operator=(const CUpdateCheck&) = delete;

    // Starts the check against the version file at `url` (http or https).
    // Then exactly one outcome call follows, or none for a version file that
    // cannot be read (over 512 bytes or holding 0xFF), and `Finished` last.
    // A text that is no version line is a failed check. Redirects are
    // followed one request at a time, at most kMaxRedirects for each file.
    // Ignored while a check runs.
    void Check(const QUrl& url);
    bool running() const { return stage_ != Stage::Idle; }

    // The version compared against; this build's unless set.
    void SetOwnVersion(FileVersion version) { own_ = version; }
    void SetTransferTimeout(int milliseconds) { transferTimeoutMs_ = milliseconds; }

    // A newer version exists: asks whether to download it and, on Yes, opens
    // the download address in the browser.
    virtual void OnNewVersion(std::uint32_t ownMs, std::uint32_t ownLs, std::uint32_t newMs,
                              std::uint32_t newLs, const QString& downloadAddress, const QString& notes);
    // The server's version is not newer: says so.
    virtual void OnNoNewVersion(std::uint32_t ownMs, std::uint32_t ownLs);
    // The server could not be asked or gave no usable answer: says so.
    virtual void OnCheckFailed(std::uint32_t ownMs, std::uint32_t ownLs);

signals:
    // The check is over, whatever its outcome; the object may be deleted later.
    void Finished();

private:
    enum class Stage { Idle, VersionFile, ChangeNotes };
    enum class Outcome { Silent, Failed, NoNewVersion, NewVersion };

    void Fetch(const QUrl& url);
    void Request(const QUrl& url);
    bool FollowedRedirect();
    void OnHeaders();
    void ReadAvailable();
    void OnReplyFinished();
    void TextRead(bool fetched);
    void End(Outcome outcome);
    void DropReply();
    void RestoreCursor();

    Dialogs& dialogs_;
    Desktop& desktop_;
    QPointer<QWidget> owner_;
    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    QUrl replyUrl_;  // where the current reply is, redirects followed
    int redirects_ = 0;  // followed for the current file
    UpdateTextReader reader_;
    Stage stage_ = Stage::Idle;
    bool cursorShown_ = false;
    FileVersion own_ = kProgramFileVersion;
    int transferTimeoutMs_ = kDefaultTransferTimeoutMs;
    QUrl notesUrl_;
    VersionAnswer found_;
    QString downloadAddress_;
    QString notes_;
};
