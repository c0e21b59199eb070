#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What the command line asks of the program. Without arguments it runs the menu of its
// own folder.
struct ProgramOptions {
    enum class Action {
        RunMenu,
        WatchDisc,
        CheckDisc,
        PreviewDisc,
        ShowHelp,
        ShowVersion,
        UsageError
    };
    Action action{Action::RunMenu};
    // The disc folder as given (a POSIX path); empty when none was given.
    std::string disc;
    // For PreviewDisc: the folder that receives the pictures and index.html.
    std::string outputFolder;
    // For CheckDisc and PreviewDisc: the one language key to take; empty for all of them.
    // For WatchDisc: the language whose configuration is shown; empty for the system's.
    std::string language;
    // For CheckDisc: the report as one JSON document.
    bool json{false};
    // For UsageError: the one-line message.
    std::string error;
};

// Reads the arguments after the program's name; `programName` is the name messages use.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments,
                                   std::string_view programName = "Qv32");

// The texts the program prints for --help and --version.
std::string HelpText(std::string_view programName = "Qv32");
std::string VersionText(std::string_view programName = "Qv32");

} // namespace qv
