// The disc check (`Qv32 --check`) of the generated disc of 2,000 screens (8 user buttons
// each, 20 screen files; WriteScreenDisc): once with every file its targets and overlays
// name, so that it checks clean, and once as generated, without them, so that every
// button's program and every overlay is reported.
#include "BenchFiles.h"
#include "OffscreenBenchmarks.h"
#include "authoring/check/DiscChecker.h"
#include "platform/paths/DosPath.h"
#include "shell/ConfigPath.h"
#include "support/BmpFile.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int Screens = 2000;

// A white 24-bit bitmap file.
void WriteWhiteBmp(const std::filesystem::path& file, int width, int height) {
    qv::test::WriteBmpFile(file.string(), width, height, [](int, int) { return 0xFFFFFF; });
}

// The files that the disc's definitions name, and a background on which 8 buttons fit.
void WriteNamedFiles(const std::filesystem::path& folder) {
    WriteWhiteBmp(folder / "logo.bmp", 1, 1);
    WriteWhiteBmp(folder / "back.bmp", 800, 600);
    std::string config;
    {
        std::ifstream in(folder / "QV.INI", std::ios::binary);
        config.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    config.insert(config.find('\n') + 1, "BkgndBitmap=back.bmp\n");
    std::ofstream(folder / "QV.INI", std::ios::binary | std::ios::trunc) << config;
    std::ofstream(folder / "dummy.htm", std::ios::binary) << "<html></html>\n";
    std::filesystem::create_directories(folder / "setup");
    for (int b = 0; b < 8; ++b)
        std::ofstream(folder / "setup" / ("setup" + std::to_string(b) + ".exe"), std::ios::binary)
            << "#!/bin/sh\n";
}

void CheckGeneratedDisc(benchmark::State& state, bool withNamedFiles) {
    const auto folder = qv::bench::ScratchFolder() / "disc";
    qv::bench::WriteScreenDisc(folder, Screens);
    std::ofstream(folder / "dolang.ini", std::ios::binary) << "[Language]\nDEFAULT=QV.INI\n";
    if (withNamedFiles)
        WriteNamedFiles(folder);
    qv::dos::UseDiscFolder(folder.string(), folder.string());
    qv::dos::SetCurrentDirectory(qv::dos::ProgramFolder());
    std::size_t problems = 0;
    std::string first;
    for (auto _ : state) {
        qv::CheckProblems found;
        qv::CheckDisc(qv::LanguageConfigurations(), found);
        problems = found.problems().size();
        if (problems > 0)
            first = found.problems().front().file + ": " + found.problems().front().text;
        benchmark::DoNotOptimize(problems);
    }
    state.counters["problems"] = static_cast<double>(problems);
    if (withNamedFiles && problems != 0)
        state.SkipWithError(("the disc with every named file reports " + first).c_str());
    qv::dos::UseDiscFolder({}, {});
    std::filesystem::remove_all(folder);
}

void BM_CheckCleanDisc(benchmark::State& state) {
    CheckGeneratedDisc(state, true);
}
BENCHMARK(BM_CheckCleanDisc)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckDiscWithMissingFiles(benchmark::State& state) {
    CheckGeneratedDisc(state, false);
}
BENCHMARK(BM_CheckDiscWithMissingFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::RunOffscreenBenchmarks(argc, argv);
}
