#include "engines/pipeline_worker.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests that play Flash songs host Qt WebEngine, which needs this first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Players let go of their pipelines without waiting; none may still be
    // inside GStreamer when the process ends.
    if (!WaitForPipelineWorkers(std::chrono::seconds(20)))
        std::fprintf(stderr, "pipeline workers still running at exit: %d\n", LivePipelineWorkers());
    return result;
}
