#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace qv::test {

// A fresh folder below the system's temporary folder, removed with its contents at the end.
class ScratchDir {
public:
    // Made with a name nobody else has, for its owner alone (what mkdtemp does, on every
    // system the tests run on).
    ScratchDir() {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        std::random_device entropy;
        for (int attempt = 0; attempt < 100 && !error; ++attempt) {
            char name[32];
            std::snprintf(name, sizeof name, "qv-test-%08x%08x", entropy(), entropy());
            if (fs::create_directory(base / name, error)) {
                m_path = base / name;
                fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::replace, error);
                return;
            }
        }
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // The same file as a DOS path: on drive Z: ('Z:\tmp\qv-test-...\name') for a POSIX
    // folder, as it stands for a Windows one.
    std::string dosFile(const std::string& name) const {
        const std::string path = file(name);
        std::string dos = path.size() >= 2 && path[1] == ':' ? path : "Z:" + path;
        for (char& c : dos)
            if (c == '/')
                c = '\\';
        return dos;
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path m_path;
};

} // namespace qv::test
