/*
 * Turns the command line into one action for main and supplies the texts printed for help and
 * version. Parsing accepts no arguments or exactly one known option; anything else becomes a usage
 * error.
 */
#include "shell/ProgramOptions.h"

#include "platform/ProductTitles.h"

namespace qv {

ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return {};
    const std::string& first = arguments.front();
    if (arguments.size() == 1 && (first == "--help" || first == "-h"))
        return {ProgramOptions::Action::ShowHelp, {}};
    if (arguments.size() == 1 && first == "--version")
        return {ProgramOptions::Action::ShowVersion, {}};
    // A known option gets here only with more arguments behind it, so arguments[1] exists and is
    // the one to name: "--help x" reports 'x', and so does "x --help".
    const std::string& unknown =
        first == "--help" || first == "-h" || first == "--version" ? arguments[1] : first;
    return {ProgramOptions::Action::UsageError,
            "Qv32: unknown argument '" + unknown + "' (try Qv32 --help)"};
}

std::string HelpText() {
    return std::string("Usage: Qv32 [--help | --version]\n\n") + ApplicationTitle +
           ", the menu of an installation disc. Started without arguments from the disc, it\n"
           "reads the language map dolang.ini in its own folder and shows the menu.\n\n"
           "  --help      show this text and exit\n"
           "  --version   show the version and exit\n";
}

std::string VersionText() {
    return std::string("Qv32 (") + ApplicationTitle + ") " + QV_VERSION + "\n";
}

} // namespace qv
