/*
 * Copies argv in order, turning a null entry into an empty word.
 */
#include "platform/system/ProgramArguments.h"

namespace qv::sys {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i)
        words.emplace_back(argv[i] ? argv[i] : "");
    return words;
}

} // namespace qv::sys
