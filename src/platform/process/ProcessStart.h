#pragma once

#include "platform/base/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Starting a Windows command line as a program of this system (CreateProcess, WinExec).
namespace qv {

// Who takes the status of a started program once it has ended.
enum class Reaping {
    // The caller asks ProcessExitCode (ProcessQuery.h) until the program has ended.
    ByCaller,
    // Nobody waits: the program is reaped as soon as it ends and never stays a zombie.
    // ProcessExitCode still answers for it.
    WhenDone,
};

// How a started program shows its first window, as a Windows start is told (its show-window
// style). The Linux start leaves that to the program and the window manager.
enum class WindowShow {
    NormalFocus = 1, // a normal window with the focus
};

// A command line's program, as written, and its arguments, as StartCommandLine reads them
// (before any path is mapped).
struct CommandLineParts {
    std::string program;
    std::vector<std::string> arguments;
};

// Reads a command line as StartCommandLine does (see there); nothing is started.
CommandLineParts ReadCommandLine(std::string_view commandLine);

// Starts a command line and gives the new program's pid.
// On Windows the line goes to CreateProcessA exactly as written: the system splits it and
// finds the program (the program's folder, the current directory, the system folders,
// PATH; '.exe' added), and `show` is its show-window style. What follows about finding,
// mapping and running programs is the Linux build's way of doing the same.
// - The line is split by SplitCommandLine (CommandLine.h), after any leading blanks; the
//   first word is the program. When that names no program and the line does not start with
//   a quote, Windows' rule for a program path with blanks applies: each text before a blank
//   (up to the first quote), shortest first, then the whole line, is tried as the program,
//   and the first that names one is taken, the rest being its arguments.
// - The program is a DOS path taken from the current directory that the platform layer
//   keeps (dos::CurrentDirectory); one without an extension is also tried with ".exe". A
//   program that names no folder (no '\', '/' or drive) and is no file there is looked for
//   in the program's own folder (dos::ProgramFolder), then on PATH, as written, then without
//   regard to case.
// - A file starting with "MZ" is a Windows program, started as `wine <path> <arguments>`
//   with wine from PATH, once the wine prefix's drive D: is the disc; a program built for a
//   processor that the installed wine has no part for (a 32-bit program without wine's
//   32-bit part) is refused. A file with its run bit runs itself; one without its run bit
//   that starts with "#!" runs through the interpreter its first line names.
// - The arguments of a Windows program pass as written (its D: is the disc). For other
//   programs an argument that is a DOS path naming an existing file or folder is passed as
//   its POSIX path, other arguments unchanged; '/' and a name with no further separator is
//   a Windows switch ('/S') and passes unchanged.
// - The program runs in the current directory, in a session of its own, with the default
//   signal dispositions and no blocked signals, with descriptors 0, 1 and 2 of the menu only
//   and with QUORVEL_WINDIR set to the Windows directory (SystemInfo.h).
// The error when nothing was started: FileNotFound (53) "File not found: <program>" when
// the program names no file, NotAProgram (193) "Cannot run <program>: <reason>" when it
// cannot be started.
Result<int> StartCommandLine(std::string_view commandLine, Reaping reaping = Reaping::ByCaller,
                             WindowShow show = WindowShow::NormalFocus);

// Starts `program`, found as StartCommandLine finds its first word, with `arguments`
// passed exactly as they stand: no splitting, no path mapping. Fails as StartCommandLine.
Result<int> StartProgram(std::string_view program, const std::vector<std::string>& arguments,
                         Reaping reaping = Reaping::ByCaller,
                         WindowShow show = WindowShow::NormalFocus);

// Whether `program`, found as StartCommandLine finds its first word, is a Windows program
// that would be started through wine.
bool StartsThroughWine(std::string_view program);

// The POSIX path of the file that `program` names, found as StartCommandLine finds its first
// word; nothing when it names no file (a folder is no program). Nothing is started.
std::optional<std::string> FindProgram(std::string_view program);

// Whether wine, which starts Windows programs, is on PATH.
bool WineIsInstalled();

} // namespace qv
