#pragma once

#include <string>
#include <vector>

namespace qv {

// What the command line asks of the program. Without options it runs the menu.
struct ProgramOptions {
    enum class Action { RunMenu, ShowHelp, ShowVersion, UsageError };
    Action action{Action::RunMenu};
    // For UsageError: the one-line message.
    std::string error;
};

// Reads the arguments after the program's name.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments);

// The texts the program prints for --help and --version.
std::string HelpText();
std::string VersionText();

} // namespace qv
