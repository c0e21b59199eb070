#pragma once

#include "targets/LaunchHost.h"

#include <string>

namespace qv {

// The page whose associated program is the browser: dummy.htm in the program's folder.
std::string BrowserProbePath();

// URL: opens the address (the first field) in the browser, the program that the desktop
// opens the program folder's dummy.htm with, and returns at once.
bool ProcessURL(const LaunchContext& context, const std::string& targ);

} // namespace qv
