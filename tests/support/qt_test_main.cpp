#include "engines/pipeline_worker.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// The sanitize build looks for memory used after it was freed, not for
// leaks: the file and folder workers leave a thread hung on a dead share to
// the process's end on purpose (and so does a loaded machine that starts one
// late), and GLib and GStreamer's plugins keep what they allocate at load.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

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
