#pragma once

#include <string>

namespace qv {

// What `--watch` was asked for.
struct WatchRequest {
    // The language key whose configuration is shown; empty for the system's language.
    std::string language;
    // The name the program was started by, for its messages.
    std::string programName{"Qv32"};
};

// The menu for its author: it runs as the menu does, and whenever a file that its
// definitions read changes, it loads the disc again and shows the same screen (or the
// first, when that one is gone). The loading code reports instead of stopping, so a broken
// link loses only what it names; what it finds goes to a small note beside the menu and to
// standard error, and a load that cannot show the menu at all leaves the menu as it was.
// Exit status as the menu's; 2 when the language key is not the disc's.
int RunWatchedMenu(const WatchRequest& options, int& argc, char** argv);

} // namespace qv
