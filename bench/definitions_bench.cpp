// Start-up's reading of the definitions: LoadGlobalSettings on a generated disc of screens
// with 8 user buttons each, spread over 20 INI files, against parsing those files once with
// the INI engine.
#include "BenchFiles.h"
#include "OffscreenBenchmarks.h"
#include "platform/ini/IniDocument.h"
#include "platform/paths/DosPath.h"
#include "platform/text/CodePage.h"
#include "screens/QVGlobals.h"
#include "shell/GlobalSettings.h"
#include "shell/MainForm.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A fresh disc of `screens` screens (see WriteScreenDisc).
std::filesystem::path MakeDisc(int screens) {
    const auto folder = qv::bench::ScratchFolder() / ("disc-" + std::to_string(screens));
    qv::bench::WriteScreenDisc(folder, screens);
    return folder;
}

void BM_LoadGlobalSettings(benchmark::State& state) {
    const int screens = static_cast<int>(state.range(0));
    const auto folder = MakeDisc(screens);
    const std::string previous = qv::dos::CurrentDirectoryPosix();
    qv::dos::SetCurrentDirectoryPosix(folder.string());
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<qv::MainForm>();
        // As at start-up, nothing read before may be used: a new time stamp on every file
        // makes each of them read and parsed again.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::last_write_time(entry.path(),
                                             std::filesystem::file_time_type::clock::now());
        state.ResumeTiming();
        qv::LoadGlobalSettings(*form, "QV.INI");
        benchmark::DoNotOptimize(form->Screens.count());
        state.PauseTiming();
        if (form->Screens.count() != static_cast<std::size_t>(screens))
            state.SkipWithError("not every screen was loaded");
        form.reset();
        state.ResumeTiming();
    }
    qv::dos::SetCurrentDirectoryPosix(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadGlobalSettings)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// Parsing the 20 screen files of the 2,000-screen disc once each.
void BM_ParseScreenFiles(benchmark::State& state) {
    const auto folder = MakeDisc(2000);
    std::vector<std::string> contents;
    for (int f = 0; f < qv::bench::ScreenFiles; ++f) {
        std::ifstream in(folder / qv::bench::ScreenFileName(f), std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (auto _ : state) {
        for (const std::string& bytes : contents) {
            qv::IniDocument document = qv::IniDocument::Parse(bytes, qv::SystemCodePage());
            benchmark::DoNotOptimize(document);
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ParseScreenFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::RunOffscreenBenchmarks(argc, argv);
}
