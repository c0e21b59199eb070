#include "platform/paths/DosPathText.h"

namespace qv::dos {

// The paths are the system's own: each is shown as it is.
std::string ShownPath(std::string_view dosPath) {
    return std::string(dosPath);
}

} // namespace qv::dos
