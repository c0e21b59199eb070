#pragma once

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

// The window style of a program started the usual way: a normal window with the focus.
inline constexpr int NormalFocusWindow = 1;

// Starts a command line and returns the new program's pid.
// On Windows the line goes to CreateProcessA exactly as written: the system splits it and
// finds the program (the program's folder, the current directory, the system folders,
// PATH; '.exe' added). Everything below that concerns finding, mapping and running
// programs is the Linux build's way of doing the same.
// - The line is split by SplitCommandLine (CommandLine.h), after any leading blanks; the
//   first word is the program.
// - The program is a DOS path taken from the current directory that the platform layer
//   keeps (dos::CurrentDirectory); one without an extension is also tried with ".exe". A
//   program that names no folder (no '\', '/' or drive) and is no file there is looked up
//   on PATH, as written, then without regard to case.
// - A file starting with "MZ" is a Windows program, started as `wine <path> <arguments>`
//   with wine from PATH. A file with its run bit runs itself; one without its run bit that
//   starts with "#!" runs through the interpreter its first line names.
// - An argument that is a DOS path naming an existing file or folder is passed as its POSIX
//   path, other arguments unchanged; '/' and a name with no further separator is a Windows
//   switch ('/S') and passes unchanged.
// - The program runs in the current directory, in a session of its own, with the default
//   signal dispositions and no blocked signals, with descriptors 0, 1 and 2 of the menu only
//   and with QUORVEL_WINDIR set to the Windows directory (SystemInfo.h).
// Throws qv::Error: FileNotFound (53) "File not found: <program>" when the program names
// no file, NotAProgram (193) "Cannot run <program>: <reason>" when it cannot be started.
// `windowStyle` is the window the program is asked to show first (ShowWindow's numbers: 1
// a normal window with the focus); Linux programs choose their own windows.
int StartCommandLine(std::string_view commandLine, Reaping reaping = Reaping::ByCaller,
                     int windowStyle = NormalFocusWindow);

// Starts `program`, found as StartCommandLine finds its first word, with `arguments`
// passed exactly as they stand: no splitting, no path mapping. Throws as StartCommandLine.
int StartProgram(std::string_view program, const std::vector<std::string>& arguments,
                 Reaping reaping = Reaping::ByCaller, int windowStyle = NormalFocusWindow);

// Whether `program`, found as StartCommandLine finds its first word, is a Windows program
// that would be started through wine.
bool StartsThroughWine(std::string_view program);

// The POSIX path of the file that `program` names, found as StartCommandLine finds its first
// word; nothing when it names no file (a folder is no program). Nothing is started.
std::optional<std::string> FindProgram(std::string_view program);

// Whether wine, which starts Windows programs, is on PATH.
bool WineIsInstalled();

} // namespace qv
