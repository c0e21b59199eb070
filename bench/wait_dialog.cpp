// The wait dialog alone: shows it, animating as during a wait, and prints the processor
// time the program used over the seconds after it appeared, as the share of one core. The
// menu's waits (bench/wait-cpu) run it to tell the animation's cost from the wait's.
//
// Usage: wait_dialog [SECONDS]
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "targets/LoadingDBox.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs the event loop as a wait does, for the given time.
void RunFor(std::chrono::steady_clock::duration time) {
    const auto until = std::chrono::steady_clock::now() + time;
    for (auto now = std::chrono::steady_clock::now(); now < until;
         now = std::chrono::steady_clock::now())
        qv::ui::WaitForEvents(
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    qv::ui::Application app(argc, argv);
    qv::LoadingDBox dialog;
    dialog.SetLabel("Waiting for the installer");
    dialog.show();
    RunFor(std::chrono::seconds(1)); // drawn and settled
    const double cpu = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    RunFor(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds)));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double used = ProcessSeconds() - cpu;
    dialog.close();
    std::printf("%.6f %.6f\n", wall, used);
    return 0;
}
