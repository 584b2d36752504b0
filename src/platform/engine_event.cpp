/*
 * Wraps engine notifications as Qt events that carry a generation and three numbers, and posts
 * them to a receiver's queue. It also hands out the generation numbers that tell one pipeline's
 * events from another's.
 */
#include "platform/engine_event.h"

#include <QCoreApplication>

#include <atomic>

EngineEvent::EngineEvent(QEvent::Type type, std::uint64_t generation, long code, long param1,
                         long param2)
    : QEvent(type), generation_(generation), code_(code), param1_(param1), param2_(param2)
{
}

void PostEngineEvent(QObject* target, QEvent::Type type, std::uint64_t generation, long code,
                     long param1, long param2)
{
    if (!target)
        return;
    QCoreApplication::postEvent(target, new EngineEvent(type, generation, code, param1, param2));
}

std::uint64_t NextEngineGeneration()
{
    static std::atomic<std::uint64_t> counter{0};
    // The counter is incremented before it is returned, so the first number is 1.
    return ++counter;
}
