#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qv {

// Finds top-level client windows of an X display by class and title. The connection is
// its own, apart from the toolkit's: opened on first use (tried once), closed with the
// object. The top-level client windows are those of the window manager's
// _NET_CLIENT_LIST while one runs, else the viewable children of the root. A window
// matches when the class equals either part of its WM_CLASS (instance or class) and the
// title equals its _NET_WM_NAME (WM_NAME when it has none), both without regard to case;
// an empty class or title matches any. Windows that vanish during a search are skipped,
// and a lost connection makes the search unavailable, never ends the program.
class WindowSearch {
public:
    // An empty name is the display named by $DISPLAY.
    explicit WindowSearch(std::string displayName = {});
    ~WindowSearch();
    WindowSearch(const WindowSearch&) = delete;
    WindowSearch& operator=(const WindowSearch&) = delete;

    // False when there is no display: none named, it cannot be opened, or it was lost.
    bool Available();
    // False as well when the search is unavailable.
    bool TopLevelWindowExists(std::string_view windowClass, std::string_view title);

private:
    struct Connection;
    // The open connection, nullptr when there is none; opens it on the first call. Called
    // with the search lock held.
    Connection* Connect();

    std::string m_displayName;
    bool m_tried{false};
    std::unique_ptr<Connection> m_connection;
};

// The process's own search on the display of $DISPLAY (as it is at the first call); the
// connection is closed when the process ends.
bool WindowSearchAvailable();
bool TopLevelWindowExists(std::string_view windowClass, std::string_view title);

// Whether the search can see the windows of programs started now: it is available, and
// no Wayland display is announced to them (WAYLAND_DISPLAY), where their toolkits show
// native Wayland windows, which no X display holds.
bool SearchSeesStartedPrograms();

} // namespace qv
