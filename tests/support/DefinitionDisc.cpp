/*
 * Gives a test a scratch folder as its current directory and fills it with files; names are
 * resolved against the folder itself.
 */
#include "support/DefinitionDisc.h"

#include <fstream>
#include <stdexcept>

namespace qv::test {

DefinitionDisc::DefinitionDisc() {
    if (m_scratch.path().empty())
        throw std::runtime_error("cannot create a temporary folder");
    m_previous.emplace(m_scratch.path());
}

void DefinitionDisc::write(const std::string& name, const std::string& text) const {
    const auto path = folder() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also ends here, since writing to an unopened stream leaves it failed.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

bool DefinitionDisc::exists(const std::string& name) const {
    return std::filesystem::exists(folder() / name);
}

} // namespace qv::test
