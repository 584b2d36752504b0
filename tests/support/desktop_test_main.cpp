// The desktop tests' main: the application is made as the program makes it.
#include "app/program_start.h"

#include "engines/pipeline_worker.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // Listing the tests while building needs no display.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareProgramStart();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Players let go of their pipelines without waiting; none may still be
    // inside GStreamer when the process ends.
    if (!WaitForPipelineWorkers(std::chrono::seconds(20)))
        std::fprintf(stderr, "pipeline workers still running at exit: %d\n", LivePipelineWorkers());
    return result;
}
