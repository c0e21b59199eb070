#pragma once

#include "services/DiscDiagnostics.h"
#include "services/SettingsMgr.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace qv {

// One problem of a checked disc, where an editor can show it.
struct CheckProblem {
    DiscSeverity severity{DiscSeverity::Error};
    std::string file;                // relative to the disc, with '/' between folders
    std::optional<std::size_t> line; // from 1; none for a file as a whole
    std::string text;
    // The stable id of the kind of problem ("program-missing").
    std::string rule;
    // The language keys whose configurations have the problem, in the order they were
    // checked.
    std::vector<std::string> languages;
    // The section the problem lies in (as the definitions name it) and the key; empty for a
    // file as a whole, or a line of a file that is no INI file.
    std::string section;
    std::string key;
};

// What a check covered: the language keys it took, in the map's order, and the number of
// distinct configuration files they choose.
struct CheckScope {
    std::vector<std::string> languages;
    std::size_t configurationFiles{0};
};

// Collects the problems of a check: the loading code's reports and the checker's own. Each
// place becomes a file relative to the disc and a line (the key's, else its section's), and
// a problem met again (a file shared by several configurations, a button by many screens)
// is kept once, with the languages of every configuration that met it.
class CheckProblems : public DiscDiagnostics {
public:
    void Report(DiscSeverity severity, const DiscPlace& place, std::string_view rule,
                std::string text) override;
    // A problem at a known line of a file that is no INI file (a batch file).
    void ReportAtLine(DiscSeverity severity, const std::string& dosFile, std::size_t line,
                      std::string_view rule, std::string text);

    // The language keys of the configuration being checked: every problem reported from now
    // on is one of theirs.
    void SetLanguages(std::vector<std::string> languageKeys);

    const std::vector<CheckProblem>& Problems() const { return m_problems; }
    std::size_t Count(DiscSeverity severity) const;

private:
    std::optional<std::size_t> LineOf(const DiscPlace& place);
    void Add(CheckProblem problem);

    std::vector<CheckProblem> m_problems;
    std::vector<std::string> m_languages;
    // Index of each problem by severity, file, line and text.
    std::map<std::tuple<int, std::string, std::size_t, std::string>, std::size_t> m_seen;
    std::map<std::string, SettingsMgr> m_stores; // by DOS file, for the lines of keys
};

// The problems in the order a report lists them: by file, then line (a file as a whole
// first), then severity (fatal first), then text.
std::vector<CheckProblem> SortedByPlace(std::vector<CheckProblem> problems);

// The name of a disc file for a report: the file a DOS path names, relative to the disc
// folder with '/' between folders; the path as written (with '/') when it is not on the disc.
std::string DiscRelativeName(const std::string& dosPath);

} // namespace qv
