#pragma once

#include <string>

namespace qv {

// Which disc the program runs on.
struct DiscChoice {
    // Set when no disc could be chosen: one line for standard error.
    std::string error;
};

// Takes the disc folder of the command line (empty: the program's own folder) as the
// program's folder and drive D:.
DiscChoice ChooseDisc(const std::string& discArgument);

} // namespace qv
