// Reading a definition file key by key: one GetStr per key through a fresh SettingsMgr,
// against parsing the file once. The files are freshly written: where the kernel reports
// changes, a call checks the file with one poll whatever the age of its time stamps.
#include "BenchFiles.h"
#include "platform/ini/IniDocument.h"
#include "platform/text/CodePage.h"
#include "services/SettingsMgr.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace {

using qv::bench::KeyName;
using qv::bench::ScratchFolder;
using qv::bench::SectionName;

// The POSIX path of a generated file with `keys` keys.
const std::string& IniFile(int keys) {
    static std::map<int, std::string> files;
    auto& path = files[keys];
    if (path.empty()) {
        path = (ScratchFolder() / ("keys" + std::to_string(keys) + ".ini")).string();
        std::ofstream(path, std::ios::binary) << qv::bench::KeysFileText(keys);
    }
    return path;
}

std::string DosPath(std::string posix) {
    for (char& c : posix)
        if (c == '/')
            c = '\\';
    return "Z:" + posix;
}

void BM_GetStrEveryKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string path = DosPath(IniFile(keys));
    for (auto _ : state) {
        // A new time stamp is a change: each round reads and parses the file afresh, as
        // the first reader in a process does, rather than taking the parsed form another
        // store left.
        state.PauseTiming();
        utimensat(AT_FDCWD, IniFile(keys).c_str(), nullptr, 0);
        state.ResumeTiming();
        qv::SettingsMgr store;
        store.SetPath(qv::SettingsMgrConst::SM_INI, path);
        for (int i = 0; i < keys; ++i)
            benchmark::DoNotOptimize(store.GetStr(SectionName(i), KeyName(i)));
    }
    state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_GetStrEveryKey)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParseOnce(benchmark::State& state) {
    const std::string& path = IniFile(static_cast<int>(state.range(0)));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::IniDocument::Parse(bytes, 1252));
}
BENCHMARK(BM_ParseOnce)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
