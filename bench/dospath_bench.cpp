// The cost of mapping one DOS path to the existing file it names: an absolute path on Z:,
// one on D: as the override folder provides it, and one on D: as the mount of the program's
// folder (the mount table kept in memory), against reading the mount table every time.
#include "BenchFiles.h"
#include "platform/media/MountTable.h"
#include "platform/paths/DosPath.h"
#include "support/ScopedVariable.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// A folder with menu\qv.ini below it, removed at the end of the run (ScratchFolder).
class Disc {
public:
    Disc() : m_root(fs::canonical(qv::bench::ScratchFolder())) {
        fs::create_directories(m_root / "menu");
        std::ofstream(m_root / "menu" / "qv.ini") << "[Global]\r\n";
    }
    const fs::path& root() const { return m_root; }
    std::string zPath() const {
        std::string dos = "Z:" + (m_root / "menu" / "qv.ini").string();
        for (char& c : dos)
            if (c == '/')
                c = '\\';
        return dos;
    }

private:
    fs::path m_root;
};

const Disc& TheDisc() {
    static const Disc disc;
    return disc;
}

void BM_ResolveAbsoluteOnZ(benchmark::State& state) {
    const std::string path = TheDisc().zPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::dos::ResolveExisting(path));
}
BENCHMARK(BM_ResolveAbsoluteOnZ);

void BM_ResolveAbsoluteOnOverrideD(benchmark::State& state) {
    const qv::test::ScopedVariable driveD("QUORVEL_DRIVE_D", TheDisc().root().string());
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::dos::ResolveExisting("D:\\menu\\qv.ini"));
}
BENCHMARK(BM_ResolveAbsoluteOnOverrideD);

// The same file written in another case: each folder is searched for the name.
void BM_ResolveOtherCaseOnOverrideD(benchmark::State& state) {
    const qv::test::ScopedVariable driveD("QUORVEL_DRIVE_D", TheDisc().root().string());
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::dos::ResolveExisting("D:\\MENU\\QV.INI"));
}
BENCHMARK(BM_ResolveOtherCaseOnOverrideD);

// Drive D: from the mount table: the program's folder lies on '/' or on another mount;
// either way the table is consulted on every call.
void BM_ResolveAbsoluteOnMountD(benchmark::State& state) {
    const qv::test::ScopedVariable driveD("QUORVEL_DRIVE_D", std::nullopt);
    const unsigned long readsBefore = qv::mounts::ReadCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::dos::ResolveExisting("D:\\"));
    state.counters["table_reads"] = static_cast<double>(qv::mounts::ReadCount() - readsBefore);
}
BENCHMARK(BM_ResolveAbsoluteOnMountD);

// What every call cost when the table was read each time.
void BM_ReadMountTable(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in("/proc/self/mountinfo");
        std::string line;
        while (std::getline(in, line))
            benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_ReadMountTable);

} // namespace

BENCHMARK_MAIN();
