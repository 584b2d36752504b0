#include "services/update_check.h"

#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "services/update_addresses.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWidget>

namespace {

const QString kNoNewVersionText = QStringLiteral("Hiện nay SonadriPro chưa có phiên bản mới");
const QString kCheckFailedText = QStringLiteral("Bây giờ chưa check được phiên bản mới.");
const QByteArray kUserAgent = QByteArrayLiteral("Update search");

QString VersionText(std::uint32_t ms, std::uint32_t ls)
{
    return QStringLiteral("%1.%2.%3").arg(ms >> 16).arg(ms & 0xFFFFu).arg(ls >> 16);
}

QString NewVersionQuestion(std::uint32_t ownMs, std::uint32_t ownLs, std::uint32_t newMs,
                           std::uint32_t newLs, const QString& notes)
{
    // Concatenated, not formatted, so that nothing in the notes is read as a placeholder.
    return QStringLiteral("Bạn đang dùng SonadriPro phiên bản ") + VersionText(ownMs, ownLs)
           + QStringLiteral(". Đã có phiên bản ") + VersionText(newMs, newLs)
           + QStringLiteral(". Bạn bây giờ có muốn download không?\n\nBản mới:\n") + notes;
}

// The desktop's proxy settings, as the system's own Internet settings would
// be used; a server on this machine is always reached directly.
class UpdateProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        const QString host = query.peerHostName();
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

bool IsWebAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool HasSuccessStatus(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
}

// The statuses that move a file elsewhere; any other 3xx is no answer.
bool IsRedirectStatus(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return false;
    switch (status.toInt()) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308: return true;
    default: return false;
    }
}

}  // namespace

CUpdateCheck::CUpdateCheck(Dialogs& dialogs, Desktop& desktop, QWidget* owner)
    : dialogs_(dialogs), desktop_(desktop), owner_(owner)
{
    network_.setProxyFactory(new UpdateProxyFactory);
}

CUpdateCheck::~CUpdateCheck()
{
    DropReply();
    RestoreCursor();
}

void CUpdateCheck::Check(const QUrl& url)
{
    if (running())
        return;
    stage_ = Stage::VersionFile;
    found_ = {};
    downloadAddress_.clear();
    notes_.clear();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    cursorShown_ = true;
    if (!IsWebAddress(url) || IsReservedInvalidHost(url)) {
        // The outcome still comes from the event loop, after Check returned.
        QMetaObject::invokeMethod(this, [this] { End(Outcome::Failed); }, Qt::QueuedConnection);
        return;
    }
    notesUrl_ = ChangeNotesUrl(url);
    Fetch(url);
}

void CUpdateCheck::Fetch(const QUrl& url)
{
    redirects_ = 0;
    Request(url);
}

// Qt 6.4 follows redirects of HTTP/1.0 answers wrongly (a status 100 and no
// text, or an address asked twice), so each hop is a request of its own.
void CUpdateCheck::Request(const QUrl& url)
{
    reader_ = {};
    replyUrl_ = url;
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Always from the server, never from a cache on the way.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    request.setRawHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &CUpdateCheck::OnHeaders);
    connect(reply_, &QNetworkReply::readyRead, this, &CUpdateCheck::ReadAvailable);
    connect(reply_, &QNetworkReply::finished, this, &CUpdateCheck::OnReplyFinished);
}

// When the current reply is a redirect: the next hop is asked once this
// reply is gone, or the file fails when the hop is not allowed. True when
// the reply was a redirect.
bool CUpdateCheck::FollowedRedirect()
{
    if (!IsRedirectStatus(reply_))
        return false;
    const QByteArray location = reply_->rawHeader(QByteArrayLiteral("Location")).trimmed();
    const QUrl target = replyUrl_.resolved(QUrl::fromEncoded(location));
    if (location.isEmpty() || ++redirects_ > kMaxRedirects || !IsUpdateRedirectAllowed(replyUrl_, target)
        || IsReservedInvalidHost(target)) {
        TextRead(false);
        return true;
    }
    // The redirect's own text is never read; its abort is queued before the
    // next request starts.
    DropReply();
    QMetaObject::invokeMethod(
        this, [this, target] { Request(target); }, Qt::QueuedConnection);
    return true;
}

void CUpdateCheck::OnHeaders()
{
    if (reply_)
        FollowedRedirect();
}

void CUpdateCheck::ReadAvailable()
{
    if (!reply_ || FollowedRedirect())
        return;
    if (!HasSuccessStatus(reply_)) {
        // An error page is no text of ours: not read at all.
        TextRead(false);
        return;
    }
    while (reply_->bytesAvailable() > 0) {
        if (!reader_.Append(reply_->read(UpdateTextReader::kMaxBytes))) {
            TextRead(true);
            return;
        }
    }
}

void CUpdateCheck::OnReplyFinished()
{
    if (!reply_ || FollowedRedirect())
        return;
    const bool fetched = reply_->error() == QNetworkReply::NoError && HasSuccessStatus(reply_);
    if (fetched) {
        ReadAvailable();
        if (!reply_)
            return;  // the text turned out unreadable, and that is dealt with
    }
    TextRead(fetched);
}

// The current text is done: `fetched` is false when the server could not
// be reached or gave no success status; the reader says whether the text
// itself could be read.
void CUpdateCheck::TextRead(bool fetched)
{
    DropReply();
    if (stage_ == Stage::VersionFile) {
        if (!fetched) {
            End(Outcome::Failed);
        } else if (reader_.unreadable()) {
            End(Outcome::Silent);
        } else if (const std::optional<VersionAnswer> answer = ReadVersionAnswer(
                       std::string_view(reader_.bytes().constData(), static_cast<std::size_t>(reader_.bytes().size())));
                   !answer) {
            // Empty, an error page, anything but a version line: no answer at all.
            End(Outcome::Failed);
        } else {
            found_ = *answer;
            if (!IsNewerVersion(own_, found_.ms, found_.ls)) {
                End(Outcome::NoNewVersion);
            } else if (const QUrl download = AcceptedHttpsUrl(QString::fromStdU16String(found_.downloadAddress));
                       !download.isValid()) {
                // Nothing could be offered for download: not a usable answer.
                End(Outcome::Failed);
            } else {
                downloadAddress_ = download.toString();
                stage_ = Stage::ChangeNotes;
                Fetch(notesUrl_);
            }
        }
    } else if (stage_ == Stage::ChangeNotes) {
        if (fetched && !reader_.unreadable())
            notes_ = ChangeNotesFromBytes(reader_.bytes());
        End(Outcome::NewVersion);
    }
}

void CUpdateCheck::End(Outcome outcome)
{
    DropReply();
    stage_ = Stage::Idle;
    // The answer is known: the message boxes get the ordinary pointer.
    RestoreCursor();
    switch (outcome) {
    case Outcome::Silent: break;
    case Outcome::Failed: OnCheckFailed(own_.ms, own_.ls); break;
    case Outcome::NoNewVersion: OnNoNewVersion(own_.ms, own_.ls); break;
    case Outcome::NewVersion:
        OnNewVersion(own_.ms, own_.ls, found_.ms, found_.ls, downloadAddress_, notes_);
        break;
    }
    emit Finished();
}

void CUpdateCheck::DropReply()
{
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    // Aborted from the event loop: the reply may be in the middle of
    // reporting an error or data, which must not be cut short.
    if (reply->isRunning())
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    reply->deleteLater();
}

void CUpdateCheck::RestoreCursor()
{
    if (!cursorShown_)
        return;
    cursorShown_ = false;
    QGuiApplication::restoreOverrideCursor();
}

void CUpdateCheck::OnNewVersion(std::uint32_t ownMs, std::uint32_t ownLs, std::uint32_t newMs,
                                std::uint32_t newLs, const QString& downloadAddress, const QString& notes)
{
    const QString question = NewVersionQuestion(ownMs, ownLs, newMs, newLs, notes);
    if (!dialogs_.AskYesNo(owner_, question, Dialogs::Icon::Information, false))
        return;
    const QUrl url = AcceptedHttpsUrl(downloadAddress);
    if (url.isValid())
        desktop_.OpenUrl(url);
}

void CUpdateCheck::OnNoNewVersion(std::uint32_t, std::uint32_t)
{
    dialogs_.Message(owner_, kNoNewVersionText, Dialogs::Icon::Information);
}

void CUpdateCheck::OnCheckFailed(std::uint32_t, std::uint32_t)
{
    dialogs_.Message(owner_, kCheckFailedText, Dialogs::Icon::Information);
}
