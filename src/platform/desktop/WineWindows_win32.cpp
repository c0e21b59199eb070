// On Windows no program runs through wine: the window search is the system's own, so a wait
// for a Windows program's window never asks a helper.
#include "platform/desktop/WineWindows.h"

#include <utility>

namespace qv {

Result<WineWindowWait> WineWindowWait::Start(const std::string& /*windowClass*/,
                                             const std::string& /*windowTitle*/) {
    return Error(ErrorNumber::FileNotFound, "no program runs through wine on Windows");
}

WineWindowWait::WineWindowWait(WineWindowWait&& other) noexcept
    : m_pid(std::exchange(other.m_pid, 0)) {}

WineWindowWait& WineWindowWait::operator=(WineWindowWait&& other) noexcept {
    m_pid = std::exchange(other.m_pid, 0);
    return *this;
}

WineWindowWait::~WineWindowWait() = default;

bool WineWindowWait::Waiting() const {
    return false;
}

bool WineWindowWait::SawWindowGo() const {
    return false;
}

} // namespace qv
