/* A Windows test installer that reports through its semaphore file as installers do:
 *   installer.exe WRITES
 * It rewrites KesSetup.ini in the Windows directory through WritePrivateProfileStringA
 * WRITES times (a progress key of its [INSTALL] section), then sets InstallShared to
 * "Error" and ends with 0.
 */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    char copy[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(copy, MAX_PATH - 16);
    if (length == 0 || length >= MAX_PATH - 16)
        return 3;
    lstrcatA(copy, "\\KesSetup.ini");
    const int writes = atoi(argv[1]);
    for (int i = 1; i <= writes; ++i) {
        char step[16];
        snprintf(step, sizeof step, "%d", i);
        if (!WritePrivateProfileStringA("INSTALL", "Progress", step, copy))
            return 4;
    }
    return WritePrivateProfileStringA("INSTALL", "InstallShared", "Error", copy) ? 0 : 5;
}
