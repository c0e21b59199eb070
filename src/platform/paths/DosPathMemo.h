#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What DOS paths led to, kept while nothing that could change the answer has happened.
// Only paths whose every component exists exactly as written are kept: the name as
// written wins over any other case, so the answer stays while each name on the way is
// there. An entry holds a FileWatch of the file (the file, every folder above it and the
// mount table), so a look-up costs at most one poll; anything reported drops the entry.
namespace qv::dos {

// What else a mapping depended on: the current directory, by its count of changes
// (CurrentDirectoryChanges; 0 when the path does not take it), and the drive D: override
// (nothing when unset).
struct MappingContext {
    std::uint64_t currentDirectoryChanges{0};
    std::optional<std::string_view> driveOverride;
};

// The POSIX path remembered for a DOS path under the same context, while its watch has
// reported nothing.
std::optional<std::string> RememberedMapping(std::string_view dosPath,
                                             const MappingContext& context);

// The same, with the entry's stamp: a number no other entry ever had, so that an answer
// noted against it holds exactly while this watch has reported nothing.
struct RememberedFile {
    std::string posixPath;
    std::uint64_t stamp{0};
};
std::optional<RememberedFile> RememberedEntry(std::string_view dosPath,
                                              const MappingContext& context);

// Remembers that a DOS path named the regular file at a canonical POSIX path, every
// component as written. Nothing is kept where changes could go unreported.
void RememberMapping(std::string_view dosPath, const MappingContext& context,
                     const std::string& posixPath);

} // namespace qv::dos
