#pragma once

namespace qv {

// True when standard error goes to a terminal, where someone reads what the program writes
// there; false when the program was started from the desktop (or its output is kept).
bool StandardErrorIsTerminal();

} // namespace qv
