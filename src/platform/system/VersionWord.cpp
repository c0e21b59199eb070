/*
 * Packs a version record into one word and reads the family back from its top bit.
 */
#include "platform/system/SystemRestart.h"

namespace qv::sys {
namespace {

constexpr uint32_t NotNtFamilyBit = 0x80000000u;

} // namespace

// Masking keeps a large number out of its neighbour's bits: 6.1 build 0 gives 0x00000106, and a
// minor version of 300 is stored as 44.
uint32_t PlatformVersionWord(const OsVersion& version) {
    uint32_t word = (version.majorVersion & 0xFFu) | ((version.minorVersion & 0xFFu) << 8) |
                    ((version.buildNumber & 0x7FFFu) << 16);
    if (version.platformId == PlatformWindows9x)
        word |= NotNtFamilyBit;
    return word;
}

bool IsWindowsNT(uint32_t versionWord) {
    return (versionWord & NotNtFamilyBit) == 0;
}

} // namespace qv::sys
