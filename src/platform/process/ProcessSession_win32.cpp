// Windows keeps no session of the processes a program starts: the session of a started
// program is the program itself while it runs. (The waits never need more here: the
// window search sees every program's windows.)
#include "platform/process/ProcessSession.h"

#include <windows.h>

namespace qv {

std::vector<int> SessionProcesses(int sessionId) {
    if (sessionId <= 0)
        return {};
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(sessionId));
    if (!process)
        return {};
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE &&
                         WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running ? std::vector<int>{sessionId} : std::vector<int>{};
}

} // namespace qv
