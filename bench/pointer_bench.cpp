// Pointer moves over a screen of 40 user buttons and a URL button, alternating between
// buttons and the background, as the routing handles them after start-up.
#include "platform/DosPath.h"
#include "platform/ui/Application.h"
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
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    std::ofstream ini(std::filesystem::path(pattern) / "m.ini");
    ini << "[Main]\nURL=Web\nDefaultTextTip=Pick one\n";
    for (int i = 0; i < 40; ++i)
        ini << "Button" << i << "=B" << i << "\n";
    for (int i = 0; i < 40; ++i)
        ini << "[B" << i << "]\nTitle=Button " << i << "\nTextToolTip=Tip " << i << "\n";
    ini << "[Web]\nTitle=Web\nTextToolTip=Web tip\n";
    return pattern;
}

void BM_PointerMoves(benchmark::State& state) {
    const std::filesystem::path disc = WriteDisc();
    qv::dos::SetCurrentDirectoryPosix(disc.string());
    qv::MainForm form;
    form.TextToolTip = "Global tip";
    qv::ScreenCatalogue(form.Screens, form.Globals(), {}).LoadScreen("m.ini|Main");
    qv::ConnectPointerRouting(form);
    qv::ShowScreen(form, "m.ini|Main");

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

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qv::ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
