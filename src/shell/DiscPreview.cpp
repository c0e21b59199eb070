/*
 * Writes one line to standard error and returns 2, whatever the arguments.
 */
#include "shell/DiscPreview.h"

#include <cstdio>

namespace qv {

int RunDiscPreview(const ProgramOptions&, int&, char**) {
    std::fputs("Qv32: --preview is not built yet\n", stderr);
    return 2;
}

} // namespace qv
