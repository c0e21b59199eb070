// Top-level windows by class and title through FindWindowA: the system compares both, an
// empty one matches any window.
#include "platform/desktop/WindowSearch.h"
#include "platform/text/AnsiText.h"

#include <windows.h>

namespace qv {

// Nothing to connect to: the window list is the system's.
struct WindowSearch::Connection {};

WindowSearch::WindowSearch(std::string displayName) : m_displayName(std::move(displayName)) {}

WindowSearch::~WindowSearch() = default;

bool WindowSearch::Available() {
    return true;
}

bool WindowSearch::TopLevelWindowExists(std::string_view windowClass, std::string_view title) {
    if (windowClass.find('\0') != std::string_view::npos ||
        title.find('\0') != std::string_view::npos)
        return false;
    const std::string className = ToAnsi(windowClass);
    const std::string windowName = ToAnsi(title);
    return FindWindowA(className.empty() ? nullptr : className.c_str(),
                       windowName.empty() ? nullptr : windowName.c_str()) != nullptr;
}

// The system tells nobody of new windows: a wait asks again now and then.
std::optional<WakeSource> WindowSearch::ChangeSource() {
    return std::nullopt;
}

std::optional<WakeSource> WindowSearchChangeSource() {
    return std::nullopt;
}

bool WindowSearchAvailable() {
    return true;
}

// Every program's top-level windows are the system's.
bool SearchSeesStartedPrograms() {
    return true;
}

bool TopLevelWindowExists(std::string_view windowClass, std::string_view title) {
    static WindowSearch search;
    return search.TopLevelWindowExists(windowClass, title);
}

} // namespace qv
