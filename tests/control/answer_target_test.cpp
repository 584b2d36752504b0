// Answers of worker threads to an object of the windows' thread that may go
// while the worker still runs (the song folder index, the file worker).

#include "control/answer_target.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

void RunPostedCalls()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(AnswerTarget, AnAnswerRunsOnlyWhileItsReceiverLives)
{
    int answered = 0;
    {
        QObject receiver;
        AnswerTarget target(&receiver);
        EXPECT_TRUE(target.Post([&] { ++answered; }));
        EXPECT_EQ(answered, 0);   // posted, never run at once
        RunPostedCalls();
        EXPECT_EQ(answered, 1);
    }
    {
        // Posted, then the receiver went: dropped with it.
        auto receiver = std::make_unique<QObject>();
        AnswerTarget target(receiver.get());
        EXPECT_TRUE(target.Post([&] { ++answered; }));
        target.Close();
        receiver.reset();
        EXPECT_FALSE(target.Post([&] { ++answered; }));
        RunPostedCalls();
        EXPECT_EQ(answered, 1);
    }
    {
        // A worker answering as fast as it can while the receiver goes:
        // nothing reaches it after it went.
        auto receiver = std::make_unique<QObject>();
        AnswerTarget target(receiver.get());
        std::atomic<int> posted{0};
        std::thread worker([&, target] {
            while (target.Post([&] { ++answered; }))
                ++posted;
        });
        while (posted < 100)
            std::this_thread::yield();
        target.Close();
        receiver.reset();
        worker.join();
        RunPostedCalls();
        EXPECT_EQ(answered, 1);
    }
}

}  // namespace
