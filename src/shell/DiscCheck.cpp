/*
 * Writes one line to standard error and returns 2, whatever the arguments.
 */
#include "shell/DiscCheck.h"

#include <cstdio>

namespace qv {

int RunDiscCheck(const ProgramOptions&, int&, char**) {
    std::fputs("Qv32: --check is not built yet\n", stderr);
    return 2;
}

} // namespace qv
