#pragma once

#include <string>

namespace qv {

class ScreenWindow;

// Activates the button of the current screen stored under `key` (its spec): checks that the
// installation medium is readable, runs the button's target and shows the screen it names.
// A key that names no button of the current screen does nothing.
void ActivateButton(ScreenWindow& form, const std::string& key);

} // namespace qv
