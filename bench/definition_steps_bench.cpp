// What each step that loading a screen repeats costs, on a file already read: the
// reads a screen and its buttons make, so that the loading benchmark's figure can be
// taken apart.
#include "BenchFiles.h"
#include "OffscreenBenchmarks.h"
#include "platform/paths/DosPath.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/SectionList.h"
#include "services/SettingsMgr.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A file of 100 screens with 8 buttons each, the layout of the loading benchmark's disc.
struct Disc {
    // Writes the file and makes its folder current, so that the benchmarks can name it without a
    // path. The stream closes as the constructor returns, which completes the file before TheDisc
    // hands anything out.
    Disc() {
        folder = qv::bench::ScratchFolder();
        std::ofstream out(folder / "SCREENS.INI", std::ios::binary);
        for (int s = 0; s < 100; ++s) {
            out << "[Screen" << s << "]\nDefaultTextTip=Screen " << s << "\n";
            for (int b = 0; b < 8; ++b)
                out << "Button" << b << "=S" << s << "B" << b << "\n";
            for (int b = 0; b < 8; ++b)
                out << "[S" << s << "B" << b << "]\nTitle=Button " << b << "\nToolTip=Tip\n"
                    << "TextToolTip=What button " << b << " does\nTarget=APP, setup.exe /s\n";
        }
        // Must be read before the change below, or the destructor would return to the scratch
        // folder.
        previous = qv::dos::CurrentDirectoryPosix();
        qv::dos::SetCurrentDirectoryPosix(folder.string());
    }
    // ScratchFolder's static is completed during this object's construction and so is destroyed
    // after it: the program leaves the folder before the folder is removed.
    ~Disc() { qv::dos::SetCurrentDirectoryPosix(previous); }
    std::filesystem::path folder;
    std::string previous;
};

// The file is written on the first call only. Each benchmark calls this before its loop, which
// keeps that cost out of the timing.
Disc& TheDisc() {
    static Disc disc;
    return disc;
}

// The store is set up outside the loop, so the figure is for repeated lookups in one store. S50B3
// is button 3 of screen 50, about halfway through the file.
void BM_GetStr(benchmark::State& state) {
    TheDisc();
    qv::SettingsMgr store;
    store.SetPath(qv::SettingsMgrConst::SM_INI, "SCREENS.INI");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetStr("S50B3", "TextToolTip"));
}
BENCHMARK(BM_GetStr);

// The section exists but holds only DefaultTextTip and Button0 to Button7, so the lookup fails on
// the key, not on the section.
void BM_GetStrMissingKey(benchmark::State& state) {
    TheDisc();
    qv::SettingsMgr store;
    store.SetPath(qv::SettingsMgrConst::SM_INI, "SCREENS.INI");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.GetStr("Screen50", "AcrobatInstallPath"));
}
BENCHMARK(BM_GetStrMissingKey);

// Building and destroying the store are timed too, as they are in BM_FirstGetStrOfAStore.
void BM_SetPath(benchmark::State& state) {
    TheDisc();
    for (auto _ : state) {
        qv::SettingsMgr store;
        store.SetPath(qv::SettingsMgrConst::SM_INI, "SCREENS.INI");
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_SetPath);

// Differs from BM_SetPath only by the lookup, so subtracting that figure leaves the cost of a new
// store's first read.
void BM_FirstGetStrOfAStore(benchmark::State& state) {
    TheDisc();
    for (auto _ : state) {
        qv::SettingsMgr store;
        store.SetPath(qv::SettingsMgrConst::SM_INI, "SCREENS.INI");
        benchmark::DoNotOptimize(store.GetStr("S50B3", "Title"));
    }
}
BENCHMARK(BM_FirstGetStrOfAStore);

void BM_FileExists(benchmark::State& state) {
    TheDisc();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::FileExists("SCREENS.INI"));
}
BENCHMARK(BM_FileExists);

// Names the same file as BM_FileExists, with a section added after the bar.
void BM_SpecExists(benchmark::State& state) {
    TheDisc();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::SpecExists("SCREENS.INI|Screen50"));
}
BENCHMARK(BM_SpecExists);

// Each round initialises a new button, so nothing carries over from the last; the globals are
// shared and stay outside the timing.
void BM_ButtonInit(benchmark::State& state) {
    TheDisc();
    const qv::QVGlobals globals;
    for (auto _ : state) {
        qv::QVButton button;
        button.Init("SCREENS.INI|S50B3", "Button", globals);
        benchmark::DoNotOptimize(button);
    }
}
BENCHMARK(BM_ButtonInit);

// Screen50 names eight buttons, so this figure can be set against that of BM_ButtonInit for a
// single one.
void BM_ScreenDefinition(benchmark::State& state) {
    TheDisc();
    const qv::QVGlobals globals;
    for (auto _ : state) {
        qv::QVForm form;
        form.Init("SCREENS.INI|Screen50", "", globals);
        benchmark::DoNotOptimize(form);
    }
}
BENCHMARK(BM_ScreenDefinition);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::RunOffscreenBenchmarks(argc, argv);
}
