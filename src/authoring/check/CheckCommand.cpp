#include "authoring/check/CheckCommand.h"

#include "authoring/check/CheckReport.h"
#include "authoring/check/DiscChecker.h"
#include "platform/paths/DosPath.h"
#include "platform/ui/Application.h"
#include "shell/ConfigPath.h"

#include <cstdio>
#include <exception>
#include <string>

namespace qv {

int RunDiscCheck(const CheckRequest& options, int& argc, char** argv) {
    // The language map and every relative path of the disc are the program folder's.
    if (!dos::SetCurrentDirectory(dos::ProgramFolder())) {
        std::fprintf(stderr, "Qv32: the disc folder cannot be entered\n");
        return 2;
    }
    const auto configurations = SelectLanguageConfigurations(options.language);
    if (!configurations) {
        std::fprintf(stderr, "Qv32: --lang %s: the language map has no such language\n",
                     options.language.c_str());
        return 2;
    }
    // No window is shown, but text is measured: the toolkit runs without a display.
    ui::Application::UseOffscreenPlatform();
    CheckProblems problems;
    try {
        ui::Application app(argc, argv);
        CheckDisc(*configurations, problems);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Qv32: the check could not run: %s\n", e.what());
        return 2;
    }
    const std::string report =
        options.json ? CheckReportJson(problems.Problems()) : CheckReportText(problems.Problems());
    std::fputs(report.c_str(), stdout);
    if (!options.json)
        std::fprintf(stderr, "Qv32: %zu error(s), %zu warning(s) in %zu configuration(s)\n",
                     problems.ErrorCount(), problems.WarningCount(), configurations->size());
    return problems.ErrorCount() > 0 ? 1 : 0;
}

} // namespace qv
