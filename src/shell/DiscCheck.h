#pragma once

#include "shell/ProgramOptions.h"

namespace qv {

// Checks every configuration of the disc in use and reports each problem found. Exit
// status 0 without errors, 1 with errors, 2 when the check cannot run.
int RunDiscCheck(const ProgramOptions& options, int& argc, char** argv);

} // namespace qv
