/*
 * Runs the selected benchmarks under a QApplication, setting the platform variable first because
 * the application's constructor reads it.
 */
#include "OffscreenBenchmarks.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace qv::bench {

int RunOffscreenBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qv::bench
