/*
 * Gives a test its own wine prefix, cloned from the folder that QV_WINE_TEMPLATE names, and ends
 * its wineserver afterwards. Unavailable is to be asked first, since the constructor clones
 * without checking the template.
 */
#include "support/WinePrefix.h"

#include "support/TestProcess.h"

#include <chrono>
#include <cstdlib>

namespace qv::test {

namespace fs = std::filesystem;

namespace {

fs::path Template() {
    const char* folder = std::getenv("QV_WINE_TEMPLATE");
    return folder ? fs::path(folder) : fs::path();
}

void Clone(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path target = to / it->path().lexically_relative(from);
        // Tested first because is_directory() follows links: a link to a folder would otherwise be
        // made as a real folder.
        if (it->is_symlink()) {
            fs::copy_symlink(it->path(), target);
            if (it->is_directory())
                it.disable_recursion_pending();
        } else if (it->is_directory()) {
            // The iterator gives a folder before its contents, so the parent of each target
            // already exists.
            fs::create_directory(target);
        } else if (it.depth() == 0) {
            fs::copy_file(it->path(), target); // the registry and wine's notes: rewritten
        } else {
            // Hard links cannot cross file systems, so the clone must be on the same one as the
            // template.
            fs::create_hard_link(it->path(), target); // drive C:, wine's DLLs above all
        }
    }
}

} // namespace

std::string WinePrefix::Unavailable() {
    if (FindOnPath("wine").empty() || FindOnPath("wineserver").empty())
        return "wine is not installed (tools/bootstrap installs it)";
    const fs::path from = Template();
    // A folder without the stamp counts as not prepared.
    if (from.empty() || !fs::exists(from / ".quorvel-stamp"))
        return "no wine prefix was prepared (the fixture test wine.prefix makes it; "
               "QV_WINE_TEMPLATE names it)";
    return {};
}

// m_path is declared first, so it is ready when m_prefix reads it. The empty overrides turn
// mscoree and mshtml off.
WinePrefix::WinePrefix(const fs::path& folder)
    : m_path(folder / "wine-prefix"), m_prefix("WINEPREFIX", m_path.string()),
      m_debug("WINEDEBUG", "-all"), m_overrides("WINEDLLOVERRIDES", "mscoree=;mshtml=") {
    Clone(Template(), m_path);
}

// The server is ended in the body, while the scoped variables still exist.
WinePrefix::~WinePrefix() {
    endWine();
}

void WinePrefix::endWine() const {
    // The prefix is passed explicitly, so only this prefix's server is ended. Each step has its
    // own bound of 20 s.
    TestProcess kill({FindOnPath("wineserver"), "-k"}, {{"WINEPREFIX", m_path.string()}});
    kill.waitForEnd(std::chrono::seconds(20));
    // -w returns once the server has gone (at once when there is none).
    TestProcess wait({FindOnPath("wineserver"), "-w"}, {{"WINEPREFIX", m_path.string()}});
    wait.waitForEnd(std::chrono::seconds(20));
}

std::string WindowsTestProgram(const std::string& name) {
    const std::string path = HelperProgram(name + ".exe");
    return fs::exists(path) ? path : std::string();
}

} // namespace qv::test
