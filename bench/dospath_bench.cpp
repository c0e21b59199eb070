// The cost of mapping one DOS path to the existing file it names: an absolute path on Z:,
// one on D: as the override folder provides it, and one on D: as the mount of the program's
// folder (the mount table kept in memory), against reading the mount table every time.
#include "platform/media/MountTable.h"
#include "platform/paths/DosPath.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A folder with menu\qv.ini below it, removed at the end of the run.
class Disc {
public:
    Disc() {
        std::string pattern = (fs::temp_directory_path() / "qv-dosbench-XXXXXX").string();
        m_root = fs::canonical(mkdtemp(pattern.data()));
        fs::create_directories(m_root / "menu");
        std::ofstream(m_root / "menu" / "qv.ini") << "[Global]\r\n";
    }
    ~Disc() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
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
    setenv("QUORVEL_DRIVE_D", TheDisc().root().c_str(), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::dos::ResolveExisting("D:\\menu\\qv.ini"));
    unsetenv("QUORVEL_DRIVE_D");
}
BENCHMARK(BM_ResolveAbsoluteOnOverrideD);

// The same file written in another case: each folder is searched for the name.
void BM_ResolveOtherCaseOnOverrideD(benchmark::State& state) {
    setenv("QUORVEL_DRIVE_D", TheDisc().root().c_str(), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::dos::ResolveExisting("D:\\MENU\\QV.INI"));
    unsetenv("QUORVEL_DRIVE_D");
}
BENCHMARK(BM_ResolveOtherCaseOnOverrideD);

// Drive D: from the mount table: the program's folder lies on '/' or on another mount;
// either way the table is consulted on every call.
void BM_ResolveAbsoluteOnMountD(benchmark::State& state) {
    unsetenv("QUORVEL_DRIVE_D");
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
