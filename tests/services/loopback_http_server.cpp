/*
 * Serves canned HTTP answers on a loopback port for tests. The constructor listens on a port the
 * system picks and hands incoming data on every accepted socket to Serve. Serve gathers the
 * request until its headers end, records the path, calls the onRequest hook and then writes the
 * answer set for that path, or a 404. A hanging answer leaves the socket open and silent. The
 * static builders make the raw answers that Set stores.
 */
#include "loopback_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

// Content-Length lets the client find where the body ends, e.g. a 12-byte body gets
// "Content-Length: 12".
LoopbackHttpServer::Answer LoopbackHttpServer::Status(int code, const QByteArray& reason, const QByteArray& body)
{
    QByteArray raw = "HTTP/1.1 " + QByteArray::number(code) + ' ' + reason + "\r\n";
    raw += "Content-Type: text/plain\r\nConnection: close\r\n";
    raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    raw += body;
    return {raw, false};
}

LoopbackHttpServer::Answer LoopbackHttpServer::Ok(const QByteArray& body)
{
    return Status(200, "OK", body);
}

LoopbackHttpServer::Answer LoopbackHttpServer::Redirect(const QByteArray& location)
{
    return {"HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
            false};
}

LoopbackHttpServer::Answer LoopbackHttpServer::Hang()
{
    return {{}, true};
}

LoopbackHttpServer::LoopbackHttpServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        }
    });
}

QUrl LoopbackHttpServer::Url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void LoopbackHttpServer::Serve(QTcpSocket* socket)
{
    // A request can arrive over several reads, so the bytes received so far are kept on the socket
    // itself.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // Only the header block is needed; "served" keeps bytes that arrive later from producing a
    // second answer.
    if (!request.contains("\r\n\r\n") || socket->property("served").toBool())
        return;
    socket->setProperty("served", true);
    // The path is the second word of the request line, as in "GET /v.txt HTTP/1.1"; a shorter line
    // gives an empty path.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() >= 2 ? QString::fromLatin1(words[1]) : QString();
    requests_.push_back(path);
    if (onRequest)
        onRequest(path);
    const Answer answer = answers_.value(path, Status(404, "Not Found", "no such file"));
    if (answer.hang)
        return;
    socket->write(answer.raw);
    socket->disconnectFromHost();
}
