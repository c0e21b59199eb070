// Start-up's reading of the definitions: LoadGlobalSettings on a generated disc of screens
// with 8 user buttons each, spread over 20 INI files, against parsing those files once with
// the INI engine.
#include "platform/CodePage.h"
#include "platform/DosPath.h"
#include "platform/IniDocument.h"
#include "screens/QVGlobals.h"
#include "shell/GlobalSettings.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int Files = 20;
constexpr int ButtonsPerScreen = 8;

std::string FileName(int file) {
    return "SCREENS" + std::to_string(file) + ".INI";
}

// A disc of `screens` screens: screen i leads to screens 2i + 1 and 2i + 2 through its first
// two buttons, so every screen is reachable; the other buttons start programs.
std::filesystem::path MakeDisc(int screens) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("qv-definitions-bench-" + std::to_string(screens));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::ostringstream> files(Files);
    auto fileOf = [&](int screen) { return screen % Files; };
    for (int s = 0; s < screens; ++s) {
        std::ostringstream& out = files[fileOf(s)];
        out << "[Screen" << s << "]\nDefaultTextTip=Screen " << s << "\n";
        for (int b = 0; b < ButtonsPerScreen; ++b)
            out << "Button" << b << "=S" << s << "B" << b << "\n";
        out << "Bitmap0=logo.bmp,10:20\n";
        for (int b = 0; b < ButtonsPerScreen; ++b) {
            out << "[S" << s << "B" << b << "]\nTitle=Button " << b << "\nToolTip=Tip " << b
                << "\nTextToolTip=What button " << b << " does on screen " << s << "\n";
            const int next = 2 * s + 1 + b;
            if (b < 2 && next < screens)
                out << "Target=SCREEN, " << FileName(fileOf(next)) << "|Screen" << next << "\n";
            else
                out << "Target=APP, setup\\setup" << b << ".exe /s\n";
        }
    }
    for (int f = 0; f < Files; ++f)
        std::ofstream(folder / FileName(f), std::ios::binary) << files[f].str();
    std::ofstream(folder / "QV.INI", std::ios::binary)
        << "[Global]\nFirstScreen=" << FileName(0) << "|Screen0\nBackButton=Back\n"
        << "ExitButton=Exit\nURLButton=Web\nTextToolTip=Welcome\n"
        << "[Back]\nTitle=Back\nTarget=BACK\n[Exit]\nTitle=Exit\nTarget=EXIT\n"
        << "[Web]\nTitle=Web\nTarget=URL, http://example.com/\n";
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
    for (int f = 0; f < Files; ++f) {
        std::ifstream in(folder / FileName(f), std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (auto _ : state) {
        for (const std::string& bytes : contents) {
            qv::IniDocument document = qv::IniDocument::Parse(bytes, qv::SystemCodePage());
            benchmark::DoNotOptimize(document.lines().size());
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ParseScreenFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
