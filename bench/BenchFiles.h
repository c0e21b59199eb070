#pragma once

// Files that the benchmarks generate: a folder of their own, a settings file of many keys
// and a disc of many screens. Pictures are written with the tests' tests/support/BmpFile.h.
#include <filesystem>
#include <string>

namespace qv::bench {

// The benchmark program's own folder under the temporary folder (a test ScratchDir), made
// on first use and removed with everything in it when the program ends. Throws when it
// cannot be made.
const std::filesystem::path& ScratchFolder();

// The settings file of `keys` keys, ten to a section: '[SectionN]' with 'KeyM=Value of key
// number I' lines, CR LF line ends.
std::string KeyName(int key);
std::string SectionName(int key);
std::string KeysFileText(int keys);

// A disc of `screens` screens with 8 user buttons each, spread over 20 screen files
// (ScreenFileName), with its configuration file "QV.INI": screen i leads to screens 2i + 1
// and 2i + 2 through its first two buttons, so every screen is reachable; the other buttons
// start programs. Written into `folder`, which is emptied first.
inline constexpr int ScreenFiles = 20;
std::string ScreenFileName(int file);
void WriteScreenDisc(const std::filesystem::path& folder, int screens);

} // namespace qv::bench
