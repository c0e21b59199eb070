#pragma once

#include "authoring/check/CheckProblems.h"
#include "shell/ConfigPath.h"

#include <vector>

namespace qv {

// Checks each configuration of the disc in use as start-up would load it, and then what
// loading alone does not see: the layout, every screen's overlays and fonts, every button's
// section and target, caption widths, letter case, and the screens that no configuration
// reaches, the keys of every section read, and the encoding of every text file read. Each
// configuration file is loaded once for all the language keys that choose it. The window
// system must be up; no window is shown, no message box either, and nothing on the disc is
// written. Returns what the check covered.
CheckScope CheckDisc(const std::vector<LanguageConfiguration>& configurations,
                     CheckProblems& problems);

} // namespace qv
