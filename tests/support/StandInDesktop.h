#pragma once

#include "support/ScratchDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

// One application of a stand-in desktop: a script that writes what it got to
// '<name>.log' (one 'arg:' line per argument, its parent's pid, and 'leaked' when it holds
// the desktop's probe descriptor) and, while '<name>.hold' exists, stays running (at most
// 20 seconds).
struct StandInApplication {
    std::string name;
    // The types it is the default application of, each followed by ';'.
    std::string mimeTypes;
    // Its Exec names it by a bare name found on PATH (else by its absolute path).
    bool onPath{false};
    // Its program file exists (an entry whose program is gone, else).
    bool installed{true};
    // Its Exec field code: %f for file names, %u for URIs.
    std::string fieldCode{"%f"};
};

// A desktop of stand-in applications in a scratch folder, the default applications that
// GIO finds. GIO reads the XDG folders once per process, so the desktop is made before the
// process's first GIO call and kept to its end: the first call of Install makes it, later
// calls give the same one.
class StandInDesktop {
public:
    static StandInDesktop& Install(const std::vector<StandInApplication>& applications);

    bool hasMimeDatabase() const;
    std::string program(const std::string& name) const;
    std::string probe() const { return m_dir.file("probe-descriptor"); }
    std::filesystem::path documents() const { return m_dir.path() / "documents"; }
    std::string document(const std::string& name) const { return (documents() / name).string(); }
    // Writes a document below documents() (folders made).
    void makeDocument(const std::string& name, const std::string& bytes) const;
    // Makes the program of an application that was not installed.
    void installLater(const std::string& name) const;

    void forgetStarts(const std::string& name) const;
    void hold(const std::string& name) const;
    void release(const std::string& name) const;
    // Whether the application has written its record of a start.
    bool started(const std::string& name) const;
    // The record of the application's last start, waited for with a generous bound.
    std::optional<std::vector<std::string>> waitForStart(const std::string& name) const;
    // The arguments of that record.
    std::vector<std::string> arguments(const std::string& name) const;

private:
    explicit StandInDesktop(const std::vector<StandInApplication>& applications);
    void writeProgram(const std::string& name) const;

    ScratchDir m_dir;
};

} // namespace qv::test

// Skips the test when the system has no MIME database: without one GIO cannot tell the type
// of a document, so no stand-in application is ever chosen.
#define QV_SKIP_WITHOUT_MIME_DATABASE(desktop)                                                     \
    do {                                                                                           \
        if (!(desktop).hasMimeDatabase())                                                          \
            GTEST_SKIP() << "no MIME database (/usr/share/mime): install shared-mime-info";        \
    } while (false)
