// Qv32: the menu shell of the installation disc.
#include "authoring/check/CheckCommand.h"
#include "authoring/preview/PreviewCommand.h"
#include "platform/text/TextCase.h"
#include "program/ProgramOptions.h"
#include "shell/DiscChoice.h"
#include "shell/DiscChoiceNotice.h"
#include "shell/Startup.h"

#include <cstdio>
#include <string>

namespace {

// The name the program was started by, for its messages ('quorvel' once installed), without
// its folder and, for the Windows program, its '.exe' ('D:\Qv32.exe' is Qv32).
std::string ProgramName(int argc, char** argv) {
    if (argc < 1 || !argv[0] || !*argv[0])
        return "Qv32";
    const std::string path = argv[0];
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 4 && qv::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".exe"))
        name.resize(name.size() - 4);
    return name.empty() ? "Qv32" : name;
}

} // namespace

int main(int argc, char** argv) {
    const std::string name = ProgramName(argc, argv);
    const qv::ProgramOptions options = qv::ParseProgramOptions(
        std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), name);
    switch (options.action) {
    case qv::ProgramOptions::Action::ShowHelp:
        std::fputs(qv::HelpText(name).c_str(), stdout);
        return 0;
    case qv::ProgramOptions::Action::ShowVersion:
        std::fputs(qv::VersionText(name).c_str(), stdout);
        return 0;
    case qv::ProgramOptions::Action::UsageError:
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return 2;
    case qv::ProgramOptions::Action::RunMenu:
    case qv::ProgramOptions::Action::CheckDisc:
    case qv::ProgramOptions::Action::PreviewDisc:
        break;
    }
    // Only the program's name goes on to the toolkit: the rest are ours.
    int toolkitArgc = argc > 0 ? 1 : 0;
    // The disc's own copy keeps its name; the installed program looks for a mounted disc.
    const qv::MediaSearch mediaSearch =
        qv::UpperCase(name) == "QV32" ? qv::MediaSearch::Off : qv::MediaSearch::On;
    const qv::DiscChoice disc = qv::ChooseDisc(options.disc, mediaSearch);
    if (!disc.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), disc.error.c_str());
        if (options.action == qv::ProgramOptions::Action::RunMenu)
            qv::ShowDiscChoiceNotice(disc, toolkitArgc, argv);
        return 2;
    }
    if (options.action == qv::ProgramOptions::Action::CheckDisc)
        return qv::RunDiscCheck({options.language, options.json}, toolkitArgc, argv);
    if (options.action == qv::ProgramOptions::Action::PreviewDisc)
        return qv::RunDiscPreview({options.outputFolder, options.language}, toolkitArgc, argv);
    return qv::RunQv32(toolkitArgc, argv);
}
