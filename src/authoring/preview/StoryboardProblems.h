#pragma once

#include "authoring/check/CheckProblems.h"
#include "authoring/preview/StoryboardPage.h"

#include <vector>

namespace qv {

// Puts each problem of the disc check that concerns the configuration (one of its language
// keys has it) where the storyboard shows it: beside every button whose section it lies in,
// beside the screen whose section it lies in, beside the batch line it names, and the rest
// with the configuration.
void PlaceProblems(const std::vector<CheckProblem>& problems,
                   StoryboardConfiguration& configuration);

} // namespace qv
