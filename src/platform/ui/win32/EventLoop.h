#pragma once

#include <windows.h>

namespace qv::ui {

// The end of the program's event loop, asked for by the last window's close or an unhandled
// error: every loop that runs (the program's, a modal window's) ends.
void RequestQuit(int status);
bool QuitRequested();
int QuitStatus();
void ResetQuit();

// Handles one message of the queue, waiting for one first when `wait`; false when the
// queue held none (or WM_QUIT, which is put back for the loop that waits for it).
bool HandleOneMessage(bool wait);

} // namespace qv::ui
