// Programs start through CreateProcessA with the command line exactly as written: the
// system splits it and finds the program. The process handle of a child the caller will
// ask about is kept (ChildHandles.h); every other handle is closed at once.
#include "platform/base/Error.h"
#include "platform/process/ChildHandles.h"
#include "platform/process/ProcessStart.h"
#include "platform/text/AnsiText.h"
#include "platform/text/CommandLine.h"

#include <windows.h>

namespace qv {
namespace {

// The system's text of an error number, without its line end.
std::string SystemMessage(DWORD error) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n > 0 && text ? FromAnsi(std::string_view(text, n)) : std::string();
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : message;
}

// A word of a command line that CommandLineToArgvW reads back as the word itself.
std::string Quoted(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos)
        return word;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote is escaped.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, '\\'); // before the closing quote
    out.push_back('"');
    return out;
}

int Start(std::string_view commandLine, const std::string& program, Reaping reaping,
          int windowStyle) {
    const std::string line = ToAnsi(commandLine.substr(0, commandLine.find('\0')));
    if (program.empty())
        throw FileNotFoundError(program);
    std::string writable = line; // CreateProcessA may write into the text
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(windowStyle);
    PROCESS_INFORMATION process{};
    // No handle of the menu is inherited; the program runs in the current directory.
    if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_INVALID_NAME)
            throw FileNotFoundError(program);
        throw NotAProgramError(program, SystemMessage(error));
    }
    CloseHandle(process.hThread);
    if (reaping == Reaping::ByCaller)
        children::Keep(process.dwProcessId, process.hProcess);
    else
        CloseHandle(process.hProcess);
    return static_cast<int>(process.dwProcessId);
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(ToAnsi(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

int StartCommandLine(std::string_view commandLine, Reaping reaping, int windowStyle) {
    // Blanks before the program are skipped, as CreateProcess skips them.
    const std::size_t start = commandLine.find_first_not_of(" \t");
    const std::string_view line =
        start == std::string_view::npos ? std::string_view() : commandLine.substr(start);
    const std::vector<std::string> words = SplitCommandLine(line);
    return Start(line, words.empty() ? std::string() : words.front(), reaping, windowStyle);
}

int StartProgram(std::string_view program, const std::vector<std::string>& arguments,
                 Reaping reaping, int windowStyle) {
    std::string line = Quoted(std::string(program));
    for (const std::string& argument : arguments)
        line += " " + Quoted(argument);
    return Start(line, std::string(program), reaping, windowStyle);
}

bool StartsThroughWine(std::string_view) {
    return false;
}

// Found as CreateProcess finds a program: a name with a folder as it stands (with '.exe'
// when it has no extension), a bare name by the system's search.
std::optional<std::string> FindProgram(std::string_view program) {
    if (program.empty() || program.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string name(program);
    const std::string ansi = ToAnsi(name);
    char found[MAX_PATH + 1] = {};
    if (name.find_first_of("\\/:") == std::string::npos) {
        const DWORD n = SearchPathA(nullptr, ansi.c_str(), ".exe", sizeof found, found, nullptr);
        if (n == 0 || n >= sizeof found || !IsFile(FromAnsi(found)))
            return std::nullopt;
        return FromAnsi(found);
    }
    const std::size_t nameStart = name.find_last_of("\\/:") + 1;
    for (const std::string& candidate :
         {name, name.find('.', nameStart) == std::string::npos ? name + ".exe" : std::string()}) {
        if (candidate.empty())
            continue;
        const DWORD n = GetFullPathNameA(ToAnsi(candidate).c_str(), sizeof found, found, nullptr);
        if (n > 0 && n < sizeof found && IsFile(FromAnsi(found)))
            return FromAnsi(found);
    }
    return std::nullopt;
}

bool WineIsInstalled() {
    return false;
}

} // namespace qv
