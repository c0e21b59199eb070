#include "platform/system/Terminal.h"

#include <windows.h>

namespace qv {

// A console: someone reads it. A program started from the desktop has no standard error.
bool StandardErrorIsTerminal() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE &&
           GetFileType(error) == FILE_TYPE_CHAR;
}

} // namespace qv
