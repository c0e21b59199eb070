#pragma once

#include <string>

namespace qv {

// What `--check` was asked for.
struct CheckRequest {
    // The one language key to take; empty for all of them.
    std::string language;
    // The report as one JSON document.
    bool json{false};
};

// Checks every configuration of the disc in use and reports each problem found. Exit
// status 0 without errors, 1 with errors, 2 when the check cannot run.
int RunDiscCheck(const CheckRequest& options, int& argc, char** argv);

} // namespace qv
