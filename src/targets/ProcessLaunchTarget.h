#pragma once

#include "targets/LaunchHost.h"

#include <string>

namespace qv {

// Runs one target that is no navigation, by its kind keyword (upper case) and argument
// text; true when it succeeded.
bool ProcessLaunchTarget(const LaunchContext& context, const std::string& targType,
                         const std::string& targ);

// Runs the targets of a batch file one after the other until one fails.
void ProcessBatchTarget(const LaunchContext& context, const std::string& batchFile);

} // namespace qv
