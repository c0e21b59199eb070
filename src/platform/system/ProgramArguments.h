#pragma once

#include <string>
#include <vector>

namespace qv::sys {

// The words of the program's command line as UTF-8 texts, its name first: argv as it is on
// Linux; on Windows the command line as the system holds it (GetCommandLineW), since main's
// argv holds it in the code page, which loses the characters the code page lacks.
std::vector<std::string> ProgramArguments(int argc, char** argv);

} // namespace qv::sys
