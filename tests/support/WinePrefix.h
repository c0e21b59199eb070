#pragma once

#include "support/ScopedVariable.h"

#include <filesystem>
#include <string>

namespace qv::test {

// A private wine prefix for one test, cloned from the one that the fixture test wine.prefix
// made for the build folder (QV_WINE_TEMPLATE names it): the files of drive C: are hard
// links, so a clone costs no copy of wine's DLLs; the registry and wine's notes beside it,
// which wine rewrites, are copies. While
// it lives, WINEPREFIX names it (with WINEDEBUG=-all); at its end its wineserver is ended
// (`wineserver -k`), so that no wine process is left behind.
class WinePrefix {
public:
    // Why the tests that run Windows programs cannot run here; empty when they can.
    static std::string Unavailable();

    explicit WinePrefix(const std::filesystem::path& folder);
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Drive C:'s Windows folder.
    std::filesystem::path windowsDirectory() const { return m_path / "drive_c/windows"; }
    // Ends the prefix's wine processes now.
    void endWine() const;

private:
    std::filesystem::path m_path;
    ScopedVariable m_prefix;
    ScopedVariable m_debug;
    ScopedVariable m_overrides;
};

// A Windows test program (tests/tools/win32), built next to the test executables as
// NAME.exe; empty when the cross compiler for it was not installed.
std::string WindowsTestProgram(const std::string& name);

} // namespace qv::test
