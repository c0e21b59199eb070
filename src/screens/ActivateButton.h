#pragma once

#include <string>

namespace qv {

class ScreenWindow;

// Activates the button of the current screen stored under `key` (its spec): the medium check
// (the installation medium is readable, TestForCD.h), then the button's target, then the
// screen it names. A key that names no button of the current screen does nothing.
void ActivateButton(ScreenWindow& form, const std::string& key);

} // namespace qv
