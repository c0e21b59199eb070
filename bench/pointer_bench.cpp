// Pointer moves over a screen of 40 user buttons and a URL button, alternating between
// buttons and the background, as the routing handles them after start-up.
#include "BenchFiles.h"
#include "platform/paths/DosPath.h"
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenCatalogue.h"
#include "screens/ShowScreen.h"
#include "shell/MainForm.h"
#include "shell/PointerRouting.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::filesystem::path WriteDisc() {
    const std::filesystem::path disc = qv::bench::ScratchFolder() / "disc";
    std::filesystem::create_directories(disc);
    std::ofstream ini(disc / "m.ini");
    ini << "[Main]\nURL=Web\nDefaultTextTip=Pick one\n";
    for (int i = 0; i < 40; ++i)
        ini << "Button" << i << "=B" << i << "\n";
    for (int i = 0; i < 40; ++i)
        ini << "[B" << i << "]\nTitle=Button " << i << "\nTextToolTip=Tip " << i << "\n";
    ini << "[Web]\nTitle=Web\nTextToolTip=Web tip\n";
    return disc;
}

// The screen of the disc shown on the main window, as after start-up.
void ShowTheScreen(qv::MainForm& form, const std::filesystem::path& disc) {
    qv::dos::SetCurrentDirectoryPosix(disc.string());
    form.TextToolTip = "Global tip";
    qv::ScreenCatalogue(form.Screens, form.Globals(), {}).LoadScreen("m.ini|Main");
    qv::ConnectPointerRouting(form);
    qv::ShowScreen(form, "m.ini|Main");
}

void BM_PointerMoves(benchmark::State& state) {
    const std::filesystem::path disc = WriteDisc();
    qv::MainForm form;
    ShowTheScreen(form, disc);

    // Per pass: over button k, again over button k, over the background, over the URL
    // caption, over the frame again: 10,000 moves in 2,000 passes.
    for (auto _ : state) {
        for (int pass = 0; pass < 2000; ++pass) {
            const int k = 1 + pass % 40;
            form.UserButton.onMouseMove(qv::ui::MouseEvent{.index = k});
            form.UserButtonCap.onMouseMove(qv::ui::MouseEvent{.index = 2 * k - 1});
            form.GrFrame.onMouseMove({});
            form.URLButtonCap.onMouseMove(qv::ui::MouseEvent{.index = 1});
            form.UButtonFrame.onMouseMove({});
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["us_per_move"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::error_code ignored;
    std::filesystem::remove_all(disc, ignored);
}
BENCHMARK(BM_PointerMoves)->Unit(benchmark::kMillisecond);

// One kind of move at a time, on the screen above after start-up: `changing` moves go from
// button to button, so that each one writes a new tip text; the others stay on one button.
// With `painted`, the window is shown and each move is followed by the event pass that
// paints what it changed.
void MeasureMoves(benchmark::State& state, bool changing, bool painted = false) {
    const std::filesystem::path disc = WriteDisc();
    qv::MainForm form;
    ShowTheScreen(form, disc);
    if (painted) {
        form.show();
        qv::ui::ProcessPendingEvents();
    }
    int k = 1;
    for (auto _ : state) {
        if (changing)
            k = k % 40 + 1;
        form.UserButton.onMouseMove(qv::ui::MouseEvent{.index = k});
        if (painted)
            qv::ui::ProcessPendingEvents();
    }
    state.counters["us_per_move"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::error_code ignored;
    std::filesystem::remove_all(disc, ignored);
}

void BM_MoveThatChangesTheTip(benchmark::State& state) {
    MeasureMoves(state, true);
}
BENCHMARK(BM_MoveThatChangesTheTip);

void BM_MoveThatChangesNothing(benchmark::State& state) {
    MeasureMoves(state, false);
}
BENCHMARK(BM_MoveThatChangesNothing);

void BM_MoveThatChangesTheTipPainted(benchmark::State& state) {
    MeasureMoves(state, true, true);
}
BENCHMARK(BM_MoveThatChangesTheTipPainted);

void BM_MoveThatChangesNothingPainted(benchmark::State& state) {
    MeasureMoves(state, false, true);
}
BENCHMARK(BM_MoveThatChangesNothingPainted);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qv::ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
