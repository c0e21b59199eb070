#pragma once

#include "shell/ProgramOptions.h"

namespace qv {

// Draws every screen of the disc in use to PNG files and a storyboard page in the output
// folder. Exit status 0 when all were written, 1 when the disc cannot be loaded, 2 when
// the preview cannot run.
int RunDiscPreview(const ProgramOptions& options, int& argc, char** argv);

} // namespace qv
