/*
 * Switches the current directory through the DOS path layer; failing to enter a folder throws,
 * while a failed return in the destructor is ignored.
 */
#include "support/CurrentDirectory.h"

#include "platform/paths/DosPath.h"

#include <stdexcept>

namespace qv::test {

void EnterFolder(const std::filesystem::path& folder) {
    if (!dos::SetCurrentDirectoryPosix(folder.string()))
        throw std::runtime_error("cannot enter " + folder.string());
}

ScopedCurrentDirectory::ScopedCurrentDirectory() : m_previous(dos::CurrentDirectoryPosix()) {}

// Delegating completes the object first, so the destructor still runs if EnterFolder throws.
ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& folder)
    : ScopedCurrentDirectory() {
    EnterFolder(folder);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    if (!m_previous.empty())
        dos::SetCurrentDirectoryPosix(m_previous);
}

} // namespace qv::test
