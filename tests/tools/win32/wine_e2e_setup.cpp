// A Windows installer the end-to-end tests start through the menu: finds the semaphore copy
// KesSetup.ini in the Windows directory, shows its window for two seconds, then clears
// InstallShared there (or writes Error with /FAIL) through the profile functions and ends.
// What it found and did goes, a line each, to the file WINE_E2E_RECORD names, if set.
#include "TimedWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <windows.h>

namespace {

void Record(const std::string& line) {
    const char* path = std::getenv("WINE_E2E_RECORD");
    if (!path || !*path)
        return;
    if (std::FILE* out = std::fopen(path, "ab")) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
}

} // namespace

int main(int argc, char** argv) {
    bool fail = false;
    for (int i = 1; i < argc; ++i)
        fail = fail || _stricmp(argv[i], "/FAIL") == 0;

    char folder[MAX_PATH];
    UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 2;
    const std::string copy = std::string(folder) + "\\KesSetup.ini";
    if (GetFileAttributesA(copy.c_str()) == INVALID_FILE_ATTRIBUTES) {
        Record("missing " + copy);
        return 1;
    }
    char value[256];
    GetPrivateProfileStringA("INSTALL", "InstallShared", "", value, sizeof value, copy.c_str());
    Record("found " + copy + " InstallShared=" + value);

    timed_window::Show("WineE2ESetup", "Quorvel Studio 7 Setup", 2000, 60, 60);

    if (!WritePrivateProfileStringA("INSTALL", "InstallShared", fail ? "Error" : "", copy.c_str()))
        return 3;
    Record(fail ? "wrote Error" : "cleared");
    return 0;
}
