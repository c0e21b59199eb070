#pragma once

#include <cstdint>
#include <string>

namespace qv::sys {

// The system's text of one of its error numbers (GetLastError's), without the line end and
// the full stop that end it; "error N" when the system has none. Used by the Windows
// implementations.
std::string SystemErrorText(std::uint32_t error);

} // namespace qv::sys
