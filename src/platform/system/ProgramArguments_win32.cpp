/*
 * Splits the system's UTF-16 command line into words and converts each to UTF-8, falling back to
 * argv as it stands when the split fails.
 */
#include "platform/system/ProgramArguments.h"
#include "platform/text/Utf8Codec.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace qv::sys {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> words;
    if (!wide) {
        for (int i = 0; i < argc; ++i)
            words.emplace_back(argv[i] ? argv[i] : "");
        return words;
    }
    for (int i = 0; i < count; ++i)
        words.push_back(utf8::FromUtf16(reinterpret_cast<const char16_t*>(wide[i])));
    // The pointers and their strings are one block, freed once after the copying.
    LocalFree(wide);
    return words;
}

} // namespace qv::sys
