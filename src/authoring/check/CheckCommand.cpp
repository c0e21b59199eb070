/*
 * Runs the disc check from start to exit status. It enters the program folder, picks the language
 * configurations, sets up an offscreen toolkit and lets CheckDisc fill the problem list. The
 * report then goes to stdout, while failures and the text mode's summary go to stderr, so JSON
 * output stays one document.
 */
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
    const char* name = options.programName.c_str();
    // The language map and every relative path of the disc are the program folder's.
    if (!dos::SetCurrentDirectory(dos::ProgramFolder())) {
        std::fprintf(stderr, "%s: the disc folder cannot be entered\n", name);
        return CheckStatus::CannotRun;
    }
    const auto configurations = SelectLanguageConfigurations(options.language);
    if (!configurations) {
        std::fprintf(stderr, "%s: --lang %s: the language map has no such language\n", name,
                     options.language.c_str());
        return CheckStatus::CannotRun;
    }
    // No window is shown, but text is measured: the toolkit runs without a display.
    ui::Application::UseOffscreenPlatform();
    // Both live outside the try block, because the report is built after `app` is gone. If the
    // check throws, what was gathered so far is dropped and no report is written.
    CheckProblems problems;
    CheckScope scope;
    try {
        ui::Application app(argc, argv);
        scope = CheckDisc(*configurations, problems);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: the check could not run: %s\n", name, e.what());
        return CheckStatus::CannotRun;
    }
    const std::string report = options.json ? CheckReportJson(problems.Problems(), scope)
                                            : CheckReportText(problems.Problems(), scope);
    std::fputs(report.c_str(), stdout);
    if (!options.json)
        std::fprintf(stderr, "%s: %s\n", name, CheckSummary(problems.Problems(), scope).c_str());
    // The worst severity decides, so fatal is asked first: one fatal problem and five errors give
    // 3, not 1.
    if (problems.Count(DiscSeverity::Fatal) > 0)
        return CheckStatus::Fatal;
    return problems.Count(DiscSeverity::Error) > 0 ? CheckStatus::Errors : CheckStatus::Clean;
}

} // namespace qv
