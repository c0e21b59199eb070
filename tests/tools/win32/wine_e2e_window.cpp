// A Windows program the end-to-end tests start and wait for: shows one window of the class
// and title given for the seconds given, then ends. The title is the rest of the command
// line, so that a menu can give one with blanks without quotes. With /DETACH first, it starts
// itself again with the rest and ends at once, as launchers do: only the window tells when
// the program has finished.
//
//   wine_e2e_window [/DETACH] CLASS SECONDS TITLE...
#include "TimedWindow.h"

#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

// Starts this program again with the command line after /DETACH; returns the exit code.
int Detach() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 5;
    std::string line = GetCommandLineA();
    const std::size_t at = line.find("/DETACH");
    if (at == std::string::npos)
        return 5;
    std::string commandLine = "\"" + std::string(path) + "\"" + line.substr(at + 7);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(path, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 6;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "/DETACH")
        return Detach();
    if (argc < 4)
        return 2;
    std::string title = argv[3];
    for (int i = 4; i < argc; ++i)
        title += std::string(" ") + argv[i];
    return timed_window::Show(argv[1], title.c_str(), static_cast<UINT>(std::atoi(argv[2]) * 1000),
                              40, 40);
}
