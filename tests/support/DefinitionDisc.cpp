#include "support/DefinitionDisc.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace qv::test {

DefinitionDisc::DefinitionDisc() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvdisc-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_folder = pattern;
    m_previous.emplace(m_folder);
}

DefinitionDisc::~DefinitionDisc() {
    std::error_code ignored;
    m_previous.reset();
    std::filesystem::remove_all(m_folder, ignored);
}

void DefinitionDisc::write(const std::string& name, const std::string& text) const {
    const auto path = m_folder / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

bool DefinitionDisc::exists(const std::string& name) const {
    return std::filesystem::exists(m_folder / name);
}

} // namespace qv::test
