/*
 * Turns the command-line arguments into one ProgramOptions value and builds the help and version
 * texts. Parsing first answers a lone help or version request, then walks the arguments once,
 * gathering switches and names in locals, and checks their combinations only after the walk, so
 * options may come in any order. The first problem found ends the parse with a usage error.
 * Nothing is printed here: the caller acts on the returned action.
 */
#include "program/ProgramOptions.h"

#include "platform/base/ProductTitles.h"

#include <optional>

namespace qv {

namespace {

// Starts from fresh options, so nothing parsed before the problem reaches the caller. The message
// has no line end; for "Qv32" it reads like "Qv32: --json goes with --check (try Qv32 --help)".
ProgramOptions UsageError(std::string_view programName, const std::string& message) {
    ProgramOptions options;
    options.action = ProgramOptions::Action::UsageError;
    options.error = std::string(programName) + ": " + message + " (try " +
                    std::string(programName) + " --help)";
    return options;
}

} // namespace

ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments,
                                   std::string_view programName) {
    const auto usageError = [&](const std::string& message) {
        return UsageError(programName, message);
    };
    ProgramOptions options;
    // Only a lone argument counts here; beside others, the loop below rejects it.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        options.action = ProgramOptions::Action::ShowHelp;
        return options;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        options.action = ProgramOptions::Action::ShowVersion;
        return options;
    }
    bool check = false;
    bool watch = false;
    // Unset means the option was not given, which the checks after the loop rely on.
    std::optional<std::string> preview;
    bool language = false;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a single "-" count as names too. After "--" everything does, so
        // "-- --check" names a folder "--check".
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            positional.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h" || argument == "--version") {
            return usageError(argument + " goes alone");
        } else if (argument == "--check") {
            check = true;
        } else if (argument == "--watch") {
            watch = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--preview" || argument.rfind("--preview=", 0) == 0) {
            // "--preview" has 9 characters, so a longer argument carries its value after the "=":
            // "--preview=out" gives "out" from position 10.
            if (argument.size() > 9) {
                preview = argument.substr(10);
            } else if (i + 1 < arguments.size()) {
                // Advancing i consumes the value, which would otherwise be read again as an
                // argument of its own.
                preview = arguments[++i];
            } else {
                return usageError("--preview needs an output folder");
            }
            // Catches both "--preview=" and an empty argument after "--preview".
            if (preview->empty())
                return usageError("--preview needs an output folder");
        } else if (argument == "--lang" || argument.rfind("--lang=", 0) == 0) {
            // The same split with 6 characters: "--lang=GERMAN" gives "GERMAN" from position 7.
            if (argument.size() > 6) {
                options.language = argument.substr(7);
            } else if (i + 1 < arguments.size()) {
                options.language = arguments[++i];
            }
            if (options.language.empty())
                return usageError("--lang needs a language key");
            language = true;
        } else {
            return usageError("unknown argument '" + argument + "'");
        }
    }

    // Counts the modes given, a repeated one once: "--check --watch" makes 2 and fails. With all
    // three, the message about --check and --preview wins.
    if (int(check) + int(bool(preview)) + int(watch) > 1)
        return usageError(check && preview ? "--check and --preview cannot be used together"
                                           : "--watch cannot be used with --check or --preview");
    if (options.json && !check)
        return usageError("--json goes with --check");
    if (language && !check && !preview && !watch)
        return usageError("--lang goes with --check, --preview or --watch");
    // Names the first surplus argument: "a b c" reports "b".
    if (positional.size() > 1)
        return usageError("unexpected argument '" + positional[1] + "'");
    if (!positional.empty()) {
        if (positional[0].empty())
            return usageError("the disc folder is an empty name");
        options.disc = positional[0];
    }
    // At most one mode is set by now, so the order of these tests does not matter; with none, the
    // action stays RunMenu.
    if (check)
        options.action = ProgramOptions::Action::CheckDisc;
    if (watch)
        options.action = ProgramOptions::Action::WatchDisc;
    if (preview) {
        options.action = ProgramOptions::Action::PreviewDisc;
        options.outputFolder = *preview;
    }
    return options;
}

// The options and their rules are written out by hand, so a change in ParseProgramOptions needs
// one here too.
std::string HelpText(std::string_view programName) {
    const std::string name(programName);
    return "Usage: " + name + " [DISC]\n" + "       " + name + " --watch [--lang KEY] [DISC]\n" +
           "       " + name + " --check [--json] [--lang KEY] [DISC]\n" + "       " + name +
           " --preview OUTDIR [--lang KEY] [DISC]\n" + "       " + name +
           " --help | --version\n\n" + ApplicationTitle +
           ", the menu of an installation disc. It reads the language map dolang.ini\n"
           "of the disc and shows the menu of the configuration chosen for this computer's\n"
           "language. DISC is the disc's folder or mount point (an AUTORUN.INF there may name\n"
           "the menu's folder). Without it, a disc's own Qv32 runs the menu of its folder;\n"
           "the installed program runs the one mounted disc below /media or /run/media that\n"
           "holds a menu.\n\n"
           "  --watch           run the menu for its author: when a file of the definitions\n"
           "                    changes, the menu loads again and shows the same screen; a\n"
           "                    problem is shown in a note instead of ending the menu\n"
           "  --check           check every configuration of the disc and report each problem\n"
           "                    as FILE:LINE: fatal|error|warning: text; exit status 0 when\n"
           "                    there are warnings at most, 1 when there are errors, 3 when a\n"
           "                    fatal problem stops the menu in some language, 2 when the\n"
           "                    check cannot run\n"
           "  --json            write the report of --check as one JSON document\n"
           "  --preview OUTDIR  draw every screen to a PNG file in OUTDIR, with a storyboard\n"
           "                    page OUTDIR/index.html\n"
           "  --lang KEY        take only the configuration of one language key of the map\n"
           "                    (such as GERMAN or DEFAULT); with --watch, show that one\n"
           "  --help            show this text and exit\n"
           "  --version         show the version and exit\n";
}

// Ends its own line, since main writes it with fputs, which adds none.
std::string VersionText(std::string_view programName) {
    return std::string(programName) + " (" + ApplicationTitle + ") " + QV_VERSION + "\n";
}

} // namespace qv
