/*
 * Works out which files a menu target depends on, without starting anything, and tells which kinds
 * can be launched. The kind picks a branch in TargetNeeds, which cuts the argument text into
 * fields and returns each path with its role; a kind without a branch gives an empty list. For APP
 * the current directory is switched for a moment while the command line is read.
 */
#include "targets/TargetNeeds.h"

#include "platform/paths/DosPath.h"
#include "platform/paths/DosPathText.h"
#include "platform/process/ProcessStart.h"
#include "services/QVUtilities.h"
#include "targets/ProcessAppTarget.h"
#include "targets/ProcessURL.h"
#include "targets/TargetFields.h"

#include <array>

namespace qv {

namespace {

// The program of a command line as the start reads it.
std::string ProgramOf(const std::string& commandLine) {
    return ReadCommandLine(commandLine).program;
}

// The program that APP starts, as a path from the current directory: the program of the
// command line it starts, taken from the folder it makes current.
std::string AppProgram(const std::string& argument) {
    const AppStart start = ReadAppTarget(argument);
    if (start.folder.empty())
        return ProgramOf(start.commandLine);
    // Remembered so that the caller gets its current directory back once the program has been
    // read.
    const std::string remembered = dos::CurrentDirectory();
    if (!dos::SetCurrentDirectory(start.folder))
        return start.program;
    std::string program = ProgramOf(start.commandLine);
    // A program with a drive or a leading separator stays as it is; another is put under the
    // folder, so '.EXE' in folder 'SETUP' becomes 'SETUP\.EXE'. The empty test comes first because
    // front() needs a character.
    if (!program.empty() && !dos::HasDrive(program) && !dos::IsSeparator(program.front()))
        program = JoinPath(start.folder, program);
    dos::SetCurrentDirectory(remembered);
    return program;
}

} // namespace

bool IsLaunchKind(std::string_view kind) {
    constexpr std::array<std::string_view, 7> kinds{"APP",       "APPWAIT", "APPASSO", "PDF",
                                                    "RWINSTALL", "REBOOT",  "URL"};
    for (std::string_view k : kinds)
        if (k == kind)
            return true;
    return false;
}

std::vector<TargetNeed> TargetNeeds(std::string_view kind, const std::string& argument) {
    using What = TargetNeed::What;
    if (kind == "APP")
        return {{What::Program, AppProgram(argument)}};
    if (kind == "APPWAIT")
        return {{What::Program, ProgramOf(CommaFields<1>(argument)[0])}};
    if (kind == "APPASSO")
        return {{What::Document, FirstWord(argument)}};
    if (kind == "PDF")
        return {{What::Document, argument}};
    if (kind == "BATCH")
        return {{What::BatchFile, argument}};
    if (kind == "RWINSTALL") {
        // The blank between two commas makes a field of its own: 'run.sh, , setup.ini' gives
        // 'run.sh', '' and 'setup.ini'. With ',,' the template would land in fields[1] and
        // fields[2] would be empty.
        const std::array<std::string, 3> fields = CommaFields<3>(argument);
        return {{What::Installer, fields[0]}, {What::InstallTemplate, fields[2]}};
    }
    if (kind == "URL")
        return {{What::BrowserProbe, BrowserProbePath()}};
    return {};
}

const char* TargetNeedName(TargetNeed::What what) {
    switch (what) {
    case TargetNeed::What::Program:
        return "program";
    case TargetNeed::What::Document:
        return "document";
    case TargetNeed::What::BatchFile:
        return "batch file";
    case TargetNeed::What::Installer:
        return "installer";
    case TargetNeed::What::InstallTemplate:
        return "installer template";
    case TargetNeed::What::BrowserProbe:
        return "browser probe";
    }
    return "";
}

} // namespace qv
