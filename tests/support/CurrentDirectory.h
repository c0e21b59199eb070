#pragma once

#include <filesystem>
#include <string>

namespace qv::test {

// Makes a folder the current directory through the platform layer, which keeps track of
// the current directory (a plain chdir would not be seen). Throws when that fails.
void EnterFolder(const std::filesystem::path& folder);

// Remembers the current directory and goes back to it at the end (when it is still there);
// given a folder, enters it first.
class ScopedCurrentDirectory {
public:
    ScopedCurrentDirectory();
    explicit ScopedCurrentDirectory(const std::filesystem::path& folder);
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::string m_previous;
};

} // namespace qv::test
