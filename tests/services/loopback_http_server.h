#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for the tests: each path gets a
// canned answer, written raw, or no answer at all (a server that hangs).
class LoopbackHttpServer : public QObject {
public:
    struct Answer {
        QByteArray raw;     // status line, headers and body
        bool hang = false;  // read the request and never answer
    };

    static Answer Ok(const QByteArray& body);
    static Answer Status(int code, const QByteArray& reason, const QByteArray& body);
    static Answer Redirect(const QByteArray& location);
    static Answer Hang();

    LoopbackHttpServer();

    QUrl Url(const QString& path) const;
    void Set(const QString& path, const Answer& answer) { answers_[path] = answer; }

    // The paths asked for, in order.
    const std::vector<QString>& requests() const { return requests_; }
    // Called as each request arrives, with its path.
    std::function<void(const QString&)> onRequest;

private:
    void Serve(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Answer> answers_;
    std::vector<QString> requests_;
};
