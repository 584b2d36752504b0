// The benchmarks' own main: the Qt application some of them make is gone
// before main returns. Left to the exit handlers, it would go after the main
// thread's storage and crash in its OpenGL clean-up.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete QCoreApplication::instance();
    return 0;
}
