#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// Hands a web page the few local files it must fetch (the page's runtime
// cannot fetch file: addresses): an HTTP server on 127.0.0.1 at a random
// port, serving only the files registered with it, under a random path that
// nothing else on the machine can guess. GET only; anything else is refused.
class FlashFileServer : public QObject {
public:
    explicit FlashFileServer(QObject* parent = nullptr);

    // Starts listening; false when no port could be had.
    bool Start();
    // The address of the folder the served files appear in, ending in "/".
    QString BaseUrl() const;
    // Serves `file` as `name` under BaseUrl(); returns its address.
    QString Serve(const QString& name, const QString& file);
    // Whether `url` lies under BaseUrl().
    bool Owns(const QUrl& url) const;

private:
    void OnConnection();
    void Answer(QTcpSocket* socket);

    QTcpServer server_;
    QString prefix_;
    QHash<QString, QString> files_;
};

// The Content-Type the server gives a file by its name.
QByteArray FlashFileContentType(const QString& name);
