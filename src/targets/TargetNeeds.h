#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What a target needs on the disc, read from its argument as its runner reads it, so that a
// disc can be checked without running anything.
struct TargetNeed {
    enum class What {
        Program,         // started: the first word of a command line
        Document,        // opened with its associated program
        BatchFile,       // read line by line
        Installer,       // the installer program of RWINSTALL
        InstallTemplate, // the semaphore template of RWINSTALL
        BrowserProbe,    // dummy.htm in the program's folder, through which the browser is found
    };
    What what;
    std::string path; // a DOS path, as the runner takes it
};

// Whether the launch dispatch carries out the kind (APP, APPWAIT, APPASSO, PDF, RWINSTALL,
// REBOOT, URL); every other kind does nothing there.
bool IsLaunchKind(std::string_view kind);

// The needs of a target of a kind (upper case) and its argument text. BATCH needs its file;
// the navigation kinds and REBOOT need nothing.
std::vector<TargetNeed> TargetNeeds(std::string_view kind, const std::string& argument);

// What a need is, in a report: "program", "document", ...
const char* TargetNeedName(TargetNeed::What what);

} // namespace qv
