/*
 * Asks isatty about standard error; a failed query gives false.
 */
#include "platform/system/Terminal.h"

#include <unistd.h>

namespace qv {

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace qv
