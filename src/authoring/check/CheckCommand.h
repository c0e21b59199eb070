#pragma once

#include <string>

namespace qv {

// What `--check` was asked for.
struct CheckRequest {
    // The one language key to take; empty for all of them.
    std::string language;
    // The report as one JSON document.
    bool json{false};
    // The name the program was started by, for its messages.
    std::string programName{"Qv32"};
};

// The exit statuses of the check.
namespace CheckStatus {
inline constexpr int Clean = 0;     // warnings at most
inline constexpr int Errors = 1;    // errors, nothing fatal
inline constexpr int CannotRun = 2; // the disc or the language cannot be taken
inline constexpr int Fatal = 3;     // the menu does not start in some language
} // namespace CheckStatus

// Checks every configuration of the disc in use and reports each problem found, with the
// exit status above.
int RunDiscCheck(const CheckRequest& options, int& argc, char** argv);

} // namespace qv
