#pragma once

#include "support/CurrentDirectory.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <optional>
#include <string>

namespace qv::test {

// A folder of definition files written by a test. While it lives it is the current
// directory, so that relative specs such as 'main.ini|Start' name its files.
class DefinitionDisc {
public:
    DefinitionDisc();
    DefinitionDisc(const DefinitionDisc&) = delete;
    DefinitionDisc& operator=(const DefinitionDisc&) = delete;

    // Writes a file (relative to the folder) with the given text, creating folders on the way.
    void write(const std::string& name, const std::string& text) const;
    bool exists(const std::string& name) const;
    const std::filesystem::path& folder() const { return m_scratch.path(); }

private:
    // The folder outlives the time it is the current directory.
    ScratchDir m_scratch;
    std::optional<ScopedCurrentDirectory> m_previous;
};

} // namespace qv::test
