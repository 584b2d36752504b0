/*
 * Turns SIGTERM and SIGINT into a callback on the event loop with a self-pipe. The handler writes
 * one byte into a nonblocking pipe, a QSocketNotifier on its read end wakes the loop, and Drain
 * empties the pipe and runs onSignal_. The pipe is file-scope state, so it can serve only one
 * instance at a time.
 */
#include "services/termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The pipe the signal handler writes one byte into; -1 while none is set up.
int signalPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    // Only write is called, and errno is restored so the interrupted code sees its own value.
    const int saved = errno;
    const char byte = 1;
    // With O_NONBLOCK a full pipe makes write fail instead of blocking the handler, and the bytes
    // already queued still wake the notifier.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = saved;
}

bool CatchSignal(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(number, &action, nullptr) == 0;
}

void ClosePipe()
{
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    // While an earlier instance holds the pipe, this one stays inactive and leaves notifier_ null.
    if (signalPipe[0] >= 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    if (!CatchSignal(SIGTERM, OnTerminationSignal) || !CatchSignal(SIGINT, OnTerminationSignal)) {
        // Both signals go back to their defaults even if only one handler was set, so no handler
        // writes into the closed pipe.
        CatchSignal(SIGTERM, SIG_DFL);
        CatchSignal(SIGINT, SIG_DFL);
        ClosePipe();
        return;
    }
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    // Handlers are reset before the pipe closes, so a late signal cannot write to a closed or
    // reused descriptor.
    CatchSignal(SIGTERM, SIG_DFL);
    CatchSignal(SIGINT, SIG_DFL);
    delete notifier_;
    ClosePipe();
}

void TerminationSignals::Drain()
{
    char bytes[16];
    bool received = false;
    // Reads until the nonblocking pipe is empty, so several signals that come close together cause
    // one callback.
    while (read(signalPipe[0], bytes, sizeof bytes) > 0)
        received = true;
    if (received && onSignal_)
        onSignal_();
}
