#pragma once

#include <QObject>

#include <functional>
#include <memory>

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

    // Runs `work` on the worker. When it is done within `waitMs` its answer
    // runs before Run returns (a song read from a local disk starts as it
    // always did); otherwise it runs on this object's thread once it is done.
    void Run(Work work, int waitMs = 0);

private:
    QThread* thread_;
    QObject* context_;   // lives on thread_
    struct Owner;
    std::shared_ptr<Owner> owner_;   // whether answers may still be posted here
};
