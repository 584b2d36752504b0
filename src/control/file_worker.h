#pragma once

#include "control/answer_target.h"

#include <QObject>

#include <functional>

class QThread;

// Runs file work (side files, titles read from songs) on a thread of its
// own, one piece after the other, and hands each answer back to the
// user-interface thread: a folder on a slow share or a large file never
// holds the windows. An answer still on its way when the worker is
// destroyed is dropped. User-interface thread, except the work itself.
class FileWorker : public QObject {
    Q_OBJECT
public:
    // What runs on the worker; it returns what then runs on this object's thread.
    using Work = std::function<std::function<void()>()>;

    explicit FileWorker(QObject* parent = nullptr);
    ~FileWorker() override;

    // Runs `work` on the worker; its answer runs on this object's thread once
    // it is done, never before Run returns: the caller never waits on a disk.
    void Run(Work work);
    // The same on a thread of its own: a read that hangs on a dead share
    // holds only itself, never the pieces asked for after it.
    void RunAlone(Work work);

private:
    QThread* thread_;
    QObject* context_;   // lives on thread_
    AnswerTarget answers_;   // this object, until its end
};
