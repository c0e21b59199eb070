#pragma once

#include <string>

namespace qv {

class ScreenWindow;

// Makes the catalogued screen `spec` the current one and displays it on `form`, with the
// global tip font and tip text. An empty spec, or one that is not in the catalogue, changes
// nothing.
void ShowScreen(ScreenWindow& form, const std::string& spec);

} // namespace qv
