#include "targets/ProcessLaunchTarget.h"

namespace qv {

bool ProcessLaunchTarget(const LaunchContext& /*context*/, const std::string& /*targType*/,
                         const std::string& /*targ*/) {
    // No runner is built in yet for any kind: a kind without a runner does nothing and
    // counts as success, so a batch goes on with its next line.
    return true;
}

} // namespace qv
