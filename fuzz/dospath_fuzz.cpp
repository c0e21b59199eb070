// The DOS path mapper and the path texts of the utilities on arbitrary bytes: nothing may
// crash, hang or read out of bounds. Nothing is created or changed on disk.
#include "platform/paths/DosPath.h"
#include "services/QVUtilities.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    (void)qv::dos::ResolveExisting(input);
    (void)qv::dos::ResolveForCreate(input);
    (void)qv::dos::ToDosPath(input);
    (void)qv::NormalizePath(input);
    (void)qv::PathOf(input);
    (void)qv::DriveOf(input);
    (void)qv::ExtensionOf(input);
    (void)qv::FileExists(input);

    // Two texts split at the first '|'.
    const size_t bar = input.find('|');
    const std::string_view a = input.substr(0, bar);
    const std::string_view b =
        bar == std::string_view::npos ? std::string_view() : input.substr(bar + 1);
    (void)qv::JoinPath(a, b);
    if (!b.empty()) {
        (void)qv::ReplaceText(a, b, "x", 0);
        (void)qv::ReplaceText(a, b, "", 1);
    }
    return 0;
}
