// Qv32: the menu shell of the installation disc.
#include "shell/ProgramOptions.h"
#include "shell/Startup.h"

#include <cstdio>

// Help, version and usage errors are answered before RunQv32 takes the instance lock or opens a
// display, so they work beside a running menu.
int main(int argc, char** argv) {
    // With argc 0 there is no program name to skip, and the range must stay empty.
    const qv::ProgramOptions options =
        qv::ParseProgramOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (options.action) {
    case qv::ProgramOptions::Action::ShowHelp:
        std::fputs(qv::HelpText().c_str(), stdout);
        return 0;
    case qv::ProgramOptions::Action::ShowVersion:
        std::fputs(qv::VersionText().c_str(), stdout);
        return 0;
    case qv::ProgramOptions::Action::UsageError:
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return 2;
    case qv::ProgramOptions::Action::RunMenu:
        break;
    }
    return qv::RunQv32(argc, argv);
}
