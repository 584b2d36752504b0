#pragma once

// Real input through one xdotool kept running, which reads its commands as
// they come: a click lands within a millisecond or two of the test's line,
// where starting xdotool for each command takes tens of milliseconds.

#include <QProcess>
#include <QString>

class LiveInput {
public:
    LiveInput()
    {
        process_.start(QStringLiteral("xdotool"), {QStringLiteral("-")});
        started_ = process_.waitForStarted(10000);
    }
    ~LiveInput()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    bool ready() const { return started_; }
    // Hands xdotool one command ("mousemove 250 248", "click 1", "key Right").
    bool Send(const QString& command)
    {
        const QByteArray line = command.toUtf8() + '\n';
        return started_ && process_.write(line) == line.size() && process_.waitForBytesWritten(5000);
    }

private:
    QProcess process_;
    bool started_ = false;
};
