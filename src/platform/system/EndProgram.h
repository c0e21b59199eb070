#pragma once

#include <cstdlib>

namespace qv {

// Ends the program at once, without its shutdown steps: no window is closed and no handler
// runs. What the process holds (the instance lock among it) is released with it.
[[noreturn]] inline void EndProgramAtOnce() {
    std::_Exit(0);
}

} // namespace qv
