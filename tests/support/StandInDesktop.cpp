/*
 * Builds a desktop in a scratch folder, with application entries, default handlers and shell
 * scripts as programs, and points the process's environment at it. A started script leaves a log
 * named after it, which is how the test learns of the start and its arguments. The log and hold
 * files are the only link between the two processes. The environment is not put back.
 */
#include "support/StandInDesktop.h"

#include "support/Polling.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qv::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The static object is built on the first call; later calls return it and ignore their list.
StandInDesktop& StandInDesktop::Install(const std::vector<StandInApplication>& applications) {
    static StandInDesktop desktop(applications);
    return desktop;
}

StandInDesktop::StandInDesktop(const std::vector<StandInApplication>& applications) {
    for (const char* folder : {"data/applications", "config", "system-data", "system-config", "bin",
                               "apps", "documents"})
        fs::create_directories(m_dir.path() / folder);
    // XDG_DATA_DIRS will name only system-data, so without this link the system's MIME types would
    // be out of sight.
    if (hasMimeDatabase())
        fs::create_directory_symlink("/usr/share/mime", m_dir.path() / "system-data/mime");

    std::string defaults = "[Default Applications]\n";
    for (const StandInApplication& app : applications) {
        if (app.installed)
            writeProgram(app.name);
        // A bare name has to be found through PATH, where the bin folder is put first; otherwise
        // the entry holds the full path.
        const std::string exec = app.onPath ? app.name : program(app.name);
        std::ofstream entry(m_dir.file("data/applications/qv-" + app.name + ".desktop"));
        entry << "[Desktop Entry]\nType=Application\nName=" << app.name << "\nExec=" << exec << " "
              << app.fieldCode << "\nMimeType=" << app.mimeTypes << "\n";
        // Each type must end in a semicolon: "text/plain;image/png;" gives two default lines, but
        // without the last semicolon image/png would get none.
        std::string types = app.mimeTypes;
        for (size_t start = 0, end; (end = types.find(';', start)) != std::string::npos;
             start = end + 1)
            defaults += types.substr(start, end - start) + "=qv-" + app.name + ".desktop\n";
    }
    m_dir.write("config/mimeapps.list", defaults);

    setenv("XDG_DATA_HOME", m_dir.file("data").c_str(), 1);
    setenv("XDG_DATA_DIRS", m_dir.file("system-data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_dir.file("config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", m_dir.file("system-config").c_str(), 1);
    // A named desktop could bring in its own mimeapps list ahead of the one written above.
    unsetenv("XDG_CURRENT_DESKTOP");
    // No session bus (GIO would tell it of each start) and no virtual file systems.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_dir.file("no-bus")).c_str(), 1);
    setenv("GIO_USE_VFS", "local", 1);
    const char* path = std::getenv("PATH");
    setenv("PATH", (m_dir.file("bin") + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

bool StandInDesktop::hasMimeDatabase() const {
    return fs::exists("/usr/share/mime/mime.cache");
}

std::string StandInDesktop::program(const std::string& name) const {
    return m_dir.file("bin/" + name);
}

void StandInDesktop::makeDocument(const std::string& name, const std::string& bytes) const {
    const fs::path path = documents() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void StandInDesktop::installLater(const std::string& name) const {
    writeProgram(name);
}

void StandInDesktop::writeProgram(const std::string& name) const {
    const std::string log = m_dir.file(name + ".log");
    const std::string hold = m_dir.file(name + ".hold");
    // The report is written under a temporary name and renamed, so a log that exists is complete.
    // It has one "arg:" line per argument, the parent's id, and "leaked" for each inherited
    // descriptor open on probe(). Only then does the script wait while the hold file exists, at
    // most 400 rounds of 0.05 s, about 20 seconds, so a forgotten hold cannot keep it forever.
    std::ofstream(program(name)) << "#!/bin/sh\n"
                                 << "{\n"
                                 << "  for a in \"$@\"; do printf 'arg:%s\\n' \"$a\"; done\n"
                                 << "  printf 'ppid:%s\\n' \"$PPID\"\n"
                                 << "  for fd in /proc/$$/fd/*; do\n"
                                 << "    [ \"$(readlink \"$fd\")\" = '" << probe()
                                 << "' ] && echo leaked\n"
                                 << "  done\n"
                                 << "} > '" << log << ".tmp'\n"
                                 << "mv '" << log << ".tmp' '" << log << "'\n"
                                 << "i=0\n"
                                 << "while [ -e '" << hold << "' ] && [ $i -lt 400 ]; do\n"
                                 << "  sleep 0.05; i=$((i + 1))\n"
                                 << "done\n";
    fs::permissions(program(name), fs::perms::owner_all);
}

// Without this, waitForStart would return at once with the log of an earlier start.
void StandInDesktop::forgetStarts(const std::string& name) const {
    fs::remove(m_dir.file(name + ".log"));
}

// Takes effect only if the file is there when the script has finished its log, so call it before
// the start.
void StandInDesktop::hold(const std::string& name) const {
    m_dir.write(name + ".hold", "");
}

void StandInDesktop::release(const std::string& name) const {
    fs::remove(m_dir.file(name + ".hold"));
}

bool StandInDesktop::started(const std::string& name) const {
    return fs::exists(m_dir.file(name + ".log"));
}

std::optional<std::vector<std::string>>
StandInDesktop::waitForStart(const std::string& name) const {
    if (!PollUntil([&] { return started(name); }, 20s, 10ms))
        return std::nullopt;
    std::istringstream in(m_dir.read(name + ".log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Waits for the start first; the result is empty both when the program got no arguments and when
// it did not start in time.
std::vector<std::string> StandInDesktop::arguments(const std::string& name) const {
    std::vector<std::string> args;
    if (const auto lines = waitForStart(name))
        for (const std::string& line : *lines)
            if (line.rfind("arg:", 0) == 0)
                args.push_back(line.substr(4));
    return args;
}

} // namespace qv::test
