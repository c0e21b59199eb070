#pragma once

namespace qv::bench {

// Runs the benchmarks the command line selects inside an application on Qt's offscreen
// platform (unless the environment names another), for benchmarks that build windows.
int RunOffscreenBenchmarks(int argc, char** argv);

} // namespace qv::bench
