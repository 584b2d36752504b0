#include "screen/flash_file_server.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrl>

namespace {

// A request line and headers larger than this are refused.
constexpr qsizetype kMaxRequestBytes = 8 * 1024;

QByteArray Status(int code, const char* text)
{
    return "HTTP/1.1 " + QByteArray::number(code) + " " + text +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

}  // namespace

QByteArray FlashFileContentType(const QString& name)
{
    // Only the .swf test ignores case, so a file ending in ".JS" is sent as octet-stream.
    if (name.endsWith(QLatin1String(".wasm")))
        return "application/wasm";
    if (name.endsWith(QLatin1String(".js")))
        return "text/javascript";
    if (name.endsWith(QLatin1String(".swf"), Qt::CaseInsensitive))
        return "application/x-shockwave-flash";
    return "application/octet-stream";
}

FlashFileServer::FlashFileServer(QObject* parent) : QObject(parent)
{
    // 128 bits from the system generator become a prefix of 32 hex digits, fresh for each server,
    // that Owns and every stored path require.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    prefix_ = QStringLiteral("/") +
              QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex()) +
              QStringLiteral("/");
    connect(&server_, &QTcpServer::newConnection, this, &FlashFileServer::OnConnection);
}

bool FlashFileServer::Start()
{
    return server_.isListening() || server_.listen(QHostAddress::LocalHost, 0);
}

QString FlashFileServer::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(prefix_);
}

QString FlashFileServer::Serve(const QString& name, const QString& file)
{
    // The name is stored as given but percent-encoded in the URL, and Answer decodes the request
    // path before lookup, so the two keys match. Serving the same name again replaces the earlier
    // file.
    files_.insert(prefix_ + name, file);
    return BaseUrl() + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

bool FlashFileServer::Owns(const QUrl& url) const
{
    return url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1") &&
           url.port() == server_.serverPort() && url.path().startsWith(prefix_);
}

void FlashFileServer::OnConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
    }
}

void FlashFileServer::Answer(QTcpSocket* socket)
{
    // readyRead fires again for bytes that arrive later, and this property makes sure each socket
    // is answered only once.
    if (socket->property("answered").toBool())
        return;
    // peek leaves the bytes in the socket, so an incomplete head is read again in full next time.
    // Reading one byte past the limit tells an oversized head apart from one exactly at the limit.
    const QByteArray head = socket->peek(kMaxRequestBytes + 1);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > kMaxRequestBytes) {
            socket->setProperty("answered", true);
            socket->write(Status(431, "Request Header Fields Too Large"));
            socket->disconnectFromHost();
        }
        return;
    }
    socket->setProperty("answered", true);
    // The request line, such as "GET /prefix/song.swf HTTP/1.1", must split into exactly three
    // words.
    const QList<QByteArray> request = head.left(head.indexOf("\r\n")).split(' ');
    if (request.size() != 3 || request[0] != "GET") {
        socket->write(Status(405, "Method Not Allowed"));
        socket->disconnectFromHost();
        return;
    }
    const QString path = QUrl::fromPercentEncoding(request[1]);
    const auto found = files_.constFind(path);
    QFile file(found == files_.constEnd() ? QString() : found.value());
    if (found == files_.constEnd() || !file.open(QIODevice::ReadOnly)) {
        socket->write(Status(404, "Not Found"));
        socket->disconnectFromHost();
        return;
    }
    const QByteArray body = file.readAll();
    // The page is a local file: its origin is opaque, so any origin may read.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + FlashFileContentType(path) +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nAccess-Control-Allow-Origin: *\r\nCache-Control: no-store"
                  "\r\nConnection: close\r\n\r\n");
    socket->write(body);
    socket->disconnectFromHost();
}
