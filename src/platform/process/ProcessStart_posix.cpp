#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/DosPathText.h"
#include "platform/paths/Folder.h"
#include "platform/paths/RegularFile.h"
#include "platform/process/ChildTable.h"
#include "platform/process/ProcessStart.h"
#include "platform/process/detail/Wine.h"
#include "platform/system/SystemInfo.h"
#include "platform/text/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qv {
namespace {

// What the kernel reads of a file to find its "#!" line (BINPRM_BUF_SIZE).
constexpr size_t ScriptHeaderBytes = 256;
// PATH when the environment has none.
constexpr const char* DefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";
constexpr std::string_view WindowsDirectoryVariable = "QUORVEL_WINDIR=";

using dos::HasDrive;
using dos::IsSeparator;

bool NamesFolder(std::string_view program) {
    return HasDrive(program) || program.find_first_of("\\/") != std::string_view::npos;
}

// A program whose last component has no extension is also looked for with ".exe", as
// Windows does.
bool WantsExeSuffix(std::string_view program) {
    if (program.empty() || IsSeparator(program.back()))
        return false;
    const size_t slash = program.find_last_of("\\/");
    const size_t start = slash != std::string_view::npos ? slash + 1 : HasDrive(program) ? 2 : 0;
    const std::string_view name = program.substr(start);
    return !name.empty() && name != "." && name != ".." && name.find('.') == std::string_view::npos;
}

std::string SystemMessage(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// May this process run the file (its run bit for us, and not on a noexec mount)? A file
// without any run bit runs for nobody, root included, whatever a file system that leaves
// the permission check to its server (a FUSE mount such as fuseiso's) answers.
bool IsRunnable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
        return false;
    return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// A POSIX path taken from the current directory that the platform layer keeps.
std::string FromCurrentDirectory(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return path;
    const std::string cwd = dos::CurrentDirectoryPosix();
    if (cwd.empty())
        return path;
    return cwd.back() == '/' ? cwd + path : cwd + "/" + path;
}

// A program on PATH: a regular file that may be run, in the first folder that holds one.
// Every folder is asked for the name as written first; with `anyCase`, then without regard
// to case (definitions upper-case program names) through the DOS namespace.
std::optional<std::string> FindOnPath(std::string_view name, bool anyCase) {
    const char* variable = std::getenv("PATH");
    const std::string_view search = variable ? variable : DefaultSearchPath;
    std::vector<std::string> folders;
    for (size_t begin = 0; begin <= search.size();) {
        size_t end = search.find(':', begin);
        if (end == std::string_view::npos)
            end = search.size();
        // An empty entry is the current directory, which was asked already.
        if (end > begin)
            folders.push_back(FromCurrentDirectory(std::string(search.substr(begin, end - begin))));
        begin = end + 1;
    }
    for (const std::string& folder : folders) {
        std::string candidate = folder;
        if (candidate.back() != '/')
            candidate.push_back('/');
        candidate.append(name);
        if (IsRegularFile(candidate) && IsRunnable(candidate))
            return candidate;
    }
    if (!anyCase)
        return std::nullopt;
    for (const std::string& folder : folders) {
        if (folder.find('\\') != std::string::npos)
            continue; // a POSIX name holding '\' has no DOS form
        const std::string dosFolder = dos::ToDosPath(folder);
        auto found = dos::ResolveExisting(dosFolder + "\\" + std::string(name));
        if (found && IsRegularFile(*found) && IsRunnable(*found))
            return found;
    }
    return std::nullopt;
}

// The POSIX path of the file a program text names: through the DOS namespace (with
// ".exe" added when it has no extension), then on PATH when it names no folder. A folder
// is given only when nothing else is found, to be reported as no program.
std::optional<std::string> ResolveProgram(std::string_view program) {
    if (program.empty())
        return std::nullopt;
    std::optional<std::string> folder;
    auto inNamespace = [&folder](const std::string& text) -> std::optional<std::string> {
        auto found = dos::ResolveExisting(text);
        if (found && IsFolder(*found)) {
            if (!folder)
                folder = std::move(found);
            return std::nullopt;
        }
        return found;
    };
    auto withSuffix = [&](const std::string& text) -> std::optional<std::string> {
        if (auto found = inNamespace(text))
            return found;
        if (WantsExeSuffix(program))
            return inNamespace(text + ".exe");
        return std::nullopt;
    };
    if (auto found = withSuffix(std::string(program)))
        return found;
    if (!NamesFolder(program)) {
        // A bare name is looked for in the menu's own folder next, as Windows looks in the
        // folder of the program that starts another, and then on PATH.
        if (const std::string own = dos::ProgramFolder(); !own.empty())
            if (auto found = withSuffix(own + "\\" + std::string(program)))
                return found;
        if (auto found = FindOnPath(program, true))
            return found;
    }
    return folder;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The words of a command line after its program, split as the arguments of a Windows
// program are.
std::vector<std::string> SplitArguments(std::string_view rest) {
    std::vector<std::string> words = SplitCommandLine("x" + std::string(rest));
    words.erase(words.begin());
    return words;
}

// A command line read as StartCommandLine reads it, with the file its program names.
struct ReadLine {
    CommandLineParts parts;
    std::optional<std::string> program; // the POSIX path, or a folder, or nothing
};

bool IsProgramFile(const std::optional<std::string>& path) {
    return path && !IsFolder(*path);
}

// Windows' rule for a program path with blanks that is not quoted ('TOUR APPS\PAUSE.SH 1'):
// each text before a blank (up to the first quote) that names a program is tried, shortest
// first, and the whole line last; the first that names one is the program and the rest the
// parameters. When none does, the first word is the program as usual.
ReadLine ReadProgramAndArguments(std::string_view commandLine) {
    const size_t start = commandLine.find_first_not_of(" \t");
    const std::string_view text =
        start == std::string_view::npos ? std::string_view() : commandLine.substr(start);
    const size_t nul = text.find('\0');
    const std::string_view line = nul == std::string_view::npos ? text : text.substr(0, nul);
    std::vector<std::string> words = SplitCommandLine(line);
    ReadLine read;
    if (words.empty())
        return read;
    read.program = ResolveProgram(words.front());
    if (!IsProgramFile(read.program) && !line.empty() && line.front() != '"') {
        const size_t quote = line.find('"');
        const size_t end = quote == std::string_view::npos ? line.size() : quote;
        // The first word, which ends at the first blank, was tried already.
        for (size_t i = words.front().size() + 1; i <= end; ++i) {
            if ((i < line.size() && !IsBlank(line[i])) || IsBlank(line[i - 1]))
                continue;
            const std::string candidate(line.substr(0, i));
            auto found = ResolveProgram(candidate);
            if (IsProgramFile(found)) {
                read.parts.program = candidate;
                read.parts.arguments = SplitArguments(line.substr(i));
                read.program = std::move(found);
                return read;
            }
        }
    }
    read.parts.program = std::move(words.front());
    read.parts.arguments.assign(std::make_move_iterator(words.begin() + 1),
                                std::make_move_iterator(words.end()));
    return read;
}

struct ScriptLine {
    std::string interpreter;
    std::optional<std::string> argument;
};

// The interpreter and its optional argument from a "#!" line, read as the kernel reads it
// (fs/binfmt_script.c): the line is cut at the first newline of the first 256 bytes and
// blanks and tabs at its end are dropped; the interpreter runs from the first non-blank to
// the next blank, tab or NUL; what follows, from its first non-blank, is one argument,
// blanks included. Without a newline the interpreter must end within those bytes. One
// departure: a carriage return at the line's end is dropped too, so that a script saved
// with Windows line ends still finds its interpreter.
std::optional<ScriptLine> ParseScriptLine(std::string_view header) {
    // Bytes past the end of the file read as NUL, as in the kernel's zeroed buffer.
    std::string line(header.substr(0, ScriptHeaderBytes));
    line.resize(ScriptHeaderBytes, '\0');
    const auto spaceTab = [](char c) { return c == ' ' || c == '\t'; };
    const auto nextNonSpaceTab = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (!spaceTab(line[i]))
                return i;
        return std::string::npos;
    };
    const auto nextTerminator = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (spaceTab(line[i]) || line[i] == '\0')
                return i;
        return std::string::npos;
    };
    const auto text = [&](size_t from, size_t to) {
        const size_t nul = line.find('\0', from);
        return line.substr(from, std::min(to, nul) - from);
    };

    const size_t bufferEnd = ScriptHeaderBytes - 1;
    const size_t newline = line.find('\n');
    size_t end = newline;
    if (newline == std::string::npos) {
        const size_t first = nextNonSpaceTab(2, bufferEnd);
        if (first == std::string::npos || nextTerminator(first, bufferEnd) == std::string::npos)
            return std::nullopt; // only blanks, or an interpreter cut off by the limit
        end = bufferEnd;
    }
    while (end > 2 &&
           (spaceTab(line[end - 1]) || (newline != std::string::npos && line[end - 1] == '\r')))
        --end;
    const size_t name = nextNonSpaceTab(2, end);
    if (name == std::string::npos)
        return std::nullopt;
    const size_t separator = nextTerminator(name, end);
    ScriptLine parsed;
    parsed.interpreter = text(name, separator == std::string::npos ? end : separator);
    if (parsed.interpreter.empty())
        return std::nullopt;
    if (separator != std::string::npos && line[separator] != '\0')
        if (const size_t argument = nextNonSpaceTab(separator, end); argument != std::string::npos)
            parsed.argument = text(argument, end);
    return parsed;
}

enum class Kind { Native, Windows, Script, None };

struct Inspection {
    Kind kind = Kind::None;
    ScriptLine script;  // Kind::Script
    std::string reason; // Kind::None: why it cannot be started
};

Inspection Refused(std::string reason) {
    Inspection inspection;
    inspection.reason = std::move(reason);
    return inspection;
}

// What kind of program a file is, from its type, its run bit and its first bytes. A file
// that is not a regular file is never opened, and the file is opened without waiting, so
// neither a FIFO nor a device can block the menu.
Inspection Inspect(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Refused(SystemMessage(errno));
    if (S_ISDIR(st.st_mode))
        return Refused("it is a folder");
    if (!S_ISREG(st.st_mode))
        return Refused("it is not a regular file");
    const bool runnable = IsRunnable(path);

    std::string header;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return Refused("it is not a regular file");
        }
        char buffer[ScriptHeaderBytes];
        size_t have = 0;
        while (have < sizeof buffer) {
            const ssize_t n = ::read(fd, buffer + have, sizeof buffer - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            have += static_cast<size_t>(n);
        }
        ::close(fd);
        header.assign(buffer, have);
    } else if (!runnable) {
        return Refused("it cannot be read: " + SystemMessage(errno));
    }

    Inspection inspection;
    if (header.starts_with("MZ")) {
        inspection.kind = Kind::Windows;
    } else if (runnable) {
        inspection.kind = Kind::Native;
    } else if (header.starts_with("#!")) {
        auto line = ParseScriptLine(header);
        if (!line)
            return Refused("its first line (#!) names no interpreter");
        inspection.kind = Kind::Script;
        inspection.script = std::move(*line);
    } else {
        return Refused("it is no program: it may not be run (no run bit) and is neither a "
                       "Windows program nor a script starting with #!");
    }
    return inspection;
}

// A Windows switch ('/S', '/LANG=DE'): a slash and a name with no further separator. It
// would otherwise be a path on the current drive's root.
bool IsSwitch(std::string_view argument) {
    return argument.size() >= 2 && argument.front() == '/' &&
           argument.find_first_of("\\/", 1) == std::string_view::npos;
}

std::string MapArgument(const std::string& argument) {
    if (argument.empty() || IsSwitch(argument))
        return argument;
    auto found = dos::ResolveExisting(argument);
    return found ? std::move(*found) : argument;
}

// The menu's environment with QUORVEL_WINDIR set to the Windows directory (dropped when
// there is none, so that no stale folder is passed on).
std::vector<std::string> ChildEnvironment(const std::string& windowsDirectory) {
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry)
        if (!std::string_view(*entry).starts_with(WindowsDirectoryVariable))
            environment.emplace_back(*entry);
    if (!windowsDirectory.empty())
        environment.push_back(std::string(WindowsDirectoryVariable) + windowsDirectory);
    return environment;
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

struct SpawnRequest {
    std::string path;
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    std::string folder; // the child's working directory; empty: the menu's
};

// posix_spawn with the child's set-up done in the child before the program starts:
// descriptors 0-2 kept (each one the menu lacks opened on /dev/null, so that the program's
// first file does not become its output), all others closed, the working directory, a new
// session, the default action for every signal, no signal blocked. Returns the pid, or
// -1 with the error in `error`.
int Spawn(SpawnRequest& request, int& error) {
    std::vector<char*> argv = PointersTo(request.argv);
    std::vector<char*> environment = PointersTo(request.environment);

    posix_spawn_file_actions_t actions;
    if ((error = posix_spawn_file_actions_init(&actions)) != 0)
        return -1;
    posix_spawnattr_t attributes;
    if ((error = posix_spawnattr_init(&attributes)) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    // A standard descriptor that would not reach the program: one the menu lacks, or one
    // that closes on exec (another thread's file that took the free number; the number
    // may also be taken between this look and the spawn, which the open in the child
    // replaces).
    for (int fd = 0; fd <= 2 && error == 0; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags < 0 || (flags & FD_CLOEXEC))
            error = posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    }
    if (error == 0 && !request.folder.empty())
        error = posix_spawn_file_actions_addchdir_np(&actions, request.folder.c_str());
    if (error == 0)
        error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Every signal back to its default action. Not sigfillset: glibc's leaves out its two
    // internal signals (32 and 33), and its posix_spawn then sets those to be ignored in
    // the child, which an exec keeps. A set with every bit resets them too.
    sigset_t all, none;
    std::memset(&all, 0xff, sizeof all);
    sigemptyset(&none);
    if (error == 0)
        error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF |
                                                          POSIX_SPAWN_SETSIGMASK);
    if (error == 0)
        error = posix_spawnattr_setsigdefault(&attributes, &all);
    if (error == 0)
        error = posix_spawnattr_setsigmask(&attributes, &none);
    pid_t pid = -1;
    if (error == 0)
        error = posix_spawn(&pid, request.path.c_str(), &actions, &attributes, argv.data(),
                            environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

} // namespace

namespace {

// Points the wine prefix's D: at the disc, when there is one; true when D: in wine is the
// disc afterwards.
bool LinkDiscForWine() {
    const std::optional<std::string> disc = dos::ResolveExisting("D:\\");
    return disc && wine::LinkDiscDrive(sys::WinePrefixFolder(), *disc);
}

// An argument of a command line for a Windows program. Paths stay as written, so that one
// that the program writes back or compares with its own drive is as it would be on Windows:
// wine's D: is the disc. Only where D: could not be made the disc does a path on the disc
// go in its Z: form (wine's Z: is '/').
std::string WineArgument(std::string argument, bool discIsD) {
    if (discIsD || argument.size() < 2 || argument[1] != ':' ||
        (argument[0] != 'D' && argument[0] != 'd'))
        return argument;
    const std::optional<std::string> found = dos::ResolveExisting(argument);
    if (!found || found->find('\\') != std::string::npos)
        return argument;
    std::string zForm = "Z:" + *found;
    std::replace(zForm.begin() + 2, zForm.end(), '/', '\\');
    return zForm;
}

// Why the installed wine cannot run the Windows program at `program`; nothing when it can,
// or when its installation does not tell.
std::optional<std::string> WineCannotRun(const std::string& wine, const std::string& program) {
    const std::optional<wine::Machine> machine = wine::ProgramMachine(program);
    if (!machine)
        return std::nullopt;
    const std::optional<std::set<wine::Machine>> runnable = wine::RunnableMachines(wine);
    if (!runnable || runnable->contains(*machine))
        return std::nullopt;
    std::string reason = std::string("it is a ") + wine::MachineName(*machine) +
                         " Windows program, and the wine installed here cannot run those";
    if (*machine == wine::Machine::I386)
        reason += ": its 32-bit part (wine32) is not installed";
    return reason;
}

// How the arguments of a start reach the program.
enum class ArgumentForm {
    Exact,       // as they stand
    CommandLine, // words of a command line: DOS paths mapped for the kind of program
};

// Starts `programText` (a DOS path or a name on PATH) that was found at `program`.
Result<int> StartResolved(const std::string& programText, const std::optional<std::string>& program,
                          std::vector<std::string> arguments, ArgumentForm form, Reaping reaping) {
    if (!program)
        return FileNotFoundError(programText);
    const std::string shown = programText + " (" + *program + ")";

    const Inspection inspection = Inspect(*program);
    SpawnRequest request;
    std::string starter; // what posix_spawn starts, named when it fails
    if (form == ArgumentForm::CommandLine && inspection.kind != Kind::Windows)
        for (std::string& argument : arguments)
            argument = MapArgument(argument);
    switch (inspection.kind) {
    case Kind::None:
        return NotAProgramError(shown, inspection.reason);
    case Kind::Windows: {
        const auto wine = FindOnPath("wine", false);
        if (!wine)
            return NotAProgramError(shown, "it is a Windows program, and wine, which runs "
                                           "those, was not found on PATH");
        if (auto reason = WineCannotRun(*wine, *program))
            return NotAProgramError(shown, *reason);
        const bool discIsD = LinkDiscForWine();
        if (form == ArgumentForm::CommandLine)
            for (std::string& argument : arguments)
                argument = WineArgument(std::move(argument), discIsD);
        request.path = *wine;
        request.argv = {"wine", *program};
        starter = "wine (" + *wine + ")";
        break;
    }
    case Kind::Script:
        request.path = FromCurrentDirectory(inspection.script.interpreter);
        request.argv.push_back(inspection.script.interpreter);
        if (inspection.script.argument)
            request.argv.push_back(*inspection.script.argument);
        request.argv.push_back(*program);
        starter = "its interpreter " + request.path;
        break;
    case Kind::Native:
        request.path = *program;
        request.argv = {*program};
        break;
    }
    request.argv.insert(request.argv.end(), std::make_move_iterator(arguments.begin()),
                        std::make_move_iterator(arguments.end()));
    request.environment = ChildEnvironment(sys::WindowsDirectoryPosix());
    request.folder = dos::CurrentDirectoryPosix();

    int error = 0;
    const int pid =
        children::Start([&] { return Spawn(request, error); }, reaping == Reaping::WhenDone);
    if (pid > 0)
        return pid;
    if (!request.folder.empty() && !IsFolder(request.folder))
        return NotAProgramError(shown, "the current directory " + request.folder + " is gone");
    if (starter.empty() && error == ENOEXEC)
        return NotAProgramError(shown, "it is not a program this system can run (" +
                                           SystemMessage(error) + ")");
    if (starter.empty())
        return NotAProgramError(shown, SystemMessage(error));
    return NotAProgramError(shown, starter + " cannot be started: " + SystemMessage(error));
}

} // namespace

CommandLineParts ReadCommandLine(std::string_view commandLine) {
    return ReadProgramAndArguments(commandLine).parts;
}

// The show-window style is for the Windows start: here the window manager places and
// focuses the program's windows.
Result<int> StartCommandLine(std::string_view commandLine, Reaping reaping, WindowShow /*show*/) {
    ReadLine read = ReadProgramAndArguments(commandLine);
    return StartResolved(read.parts.program, read.program, std::move(read.parts.arguments),
                         ArgumentForm::CommandLine, reaping);
}

Result<int> StartProgram(std::string_view program, const std::vector<std::string>& arguments,
                         Reaping reaping, WindowShow /*show*/) {
    const std::string text(program);
    return StartResolved(text, ResolveProgram(text), arguments, ArgumentForm::Exact, reaping);
}

std::optional<std::string> FindProgram(std::string_view program) {
    std::optional<std::string> path = ResolveProgram(program);
    if (path && IsFolder(*path))
        return std::nullopt;
    return path;
}

bool WineIsInstalled() {
    return FindOnPath("wine", false).has_value();
}

bool StartsThroughWine(std::string_view program) {
    const std::optional<std::string> path = ResolveProgram(program);
    return path && Inspect(*path).kind == Kind::Windows;
}

} // namespace qv
