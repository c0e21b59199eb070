#pragma once

#include "shell/DiscChoice.h"

namespace qv {

// Shows why no disc could be chosen in a message box, for a menu started from the desktop
// (standard error is no terminal, so nobody reads the line written there). Nothing when a
// terminal is there or no display can be opened.
void ShowDiscChoiceNotice(const DiscChoiceFailure& failure, int& argc, char** argv);

} // namespace qv
