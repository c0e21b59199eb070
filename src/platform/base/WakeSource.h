#pragma once

#include <cstdint>

namespace qv {

// Something the system signals, that a wait can sleep on instead of asking again and again:
// the end of a process, news on a connection, a change in a watched folder. On Linux a file
// descriptor that becomes readable; a Windows build holds a handle that becomes signalled.
// `ready`: the news has come already (taken off the descriptor but not yet looked at), so a
// wait must not sleep on it but ask again at once.
struct WakeSource {
    std::intptr_t native{-1};
    bool ready{false};
};

} // namespace qv
