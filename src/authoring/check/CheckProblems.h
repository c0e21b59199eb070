#pragma once

#include "services/DiscDiagnostics.h"
#include "services/SettingsMgr.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qv {

// One problem of a checked disc, where an editor can show it.
struct CheckProblem {
    DiscSeverity severity{DiscSeverity::Error};
    std::string file;                // relative to the disc, with '/' between folders
    std::optional<std::size_t> line; // from 1; none for a file as a whole
    std::string text;
};

// Collects the problems of a check: the loading code's reports and the checker's own. Each
// place becomes a file relative to the disc and a line (the key's, else its section's), and
// a problem met again (a file shared by several configurations, a button by many screens)
// is kept once.
class CheckProblems : public DiscDiagnostics {
public:
    void Report(DiscSeverity severity, const DiscPlace& place, std::string text) override;
    // A problem at a known line of a file that is no INI file (a batch file).
    void ReportAtLine(DiscSeverity severity, const std::string& dosFile, std::size_t line,
                      std::string text);

    const std::vector<CheckProblem>& Problems() const { return m_problems; }
    std::size_t ErrorCount() const;
    std::size_t WarningCount() const { return m_problems.size() - ErrorCount(); }

private:
    std::optional<std::size_t> LineOf(const DiscPlace& place);
    void Add(CheckProblem problem);

    std::vector<CheckProblem> m_problems;
    std::set<std::tuple<int, std::string, std::size_t, std::string>> m_seen;
    std::map<std::string, SettingsMgr> m_stores; // by DOS file, for the lines of keys
};

// The name of a disc file for a report: the file a DOS path names, relative to the disc
// folder with '/' between folders; the path as written (with '/') when it is not on the disc.
std::string DiscRelativeName(const std::string& dosPath);

} // namespace qv
