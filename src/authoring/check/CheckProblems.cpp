/*
 * Turns reported places into problems with a file name, a line and languages, and merges repeats.
 * Both report methods build a CheckProblem and hand it to Add, which alone stores it. The
 * languages come from the latest SetLanguages call, so that call must precede the reports it is
 * meant for. Problems stay in the order they were first met; SortedByPlace orders a copy for
 * output.
 */
#include "authoring/check/CheckProblems.h"

#include "platform/paths/DosPath.h"
#include "platform/text/TextCase.h"
#include "services/QVUtilities.h"

#include <algorithm>

namespace qv {

std::string DiscRelativeName(const std::string& dosPath) {
    if (const std::optional<std::string> posix = dos::ResolveExisting(dosPath)) {
        // The closing '/' keeps a sibling folder from matching: with root '/disc', the file
        // '/disc2/a.ini' is not taken for one inside it.
        std::string root = dos::ProgramFolderPosix();
        if (!root.empty() && root.back() != '/')
            root.push_back('/');
        if (posix->starts_with(root))
            return posix->substr(root.size());
        return *posix;
    }
    // A file that cannot be resolved is shortened as text alone: with the folder 'C:\MENU',
    // 'c:\menu\SUB\x.ini' becomes 'SUB/x.ini'.
    std::string name = dosPath;
    std::string folder = dos::ProgramFolder();
    if (!folder.empty() && folder.back() != '\\')
        folder.push_back('\\');
    if (name.size() > folder.size() && EqualsNoCase(name.substr(0, folder.size()), folder))
        name.erase(0, folder.size());
    else if (name.starts_with(".\\"))
        name.erase(0, 2);
    name.erase(0, name.find_first_not_of('\\'));
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::optional<std::size_t> CheckProblems::LineOf(const DiscPlace& place) {
    // Binding a store to a missing file would create it.
    if (place.file.empty() || place.section.empty() || !FileExists(place.file))
        return std::nullopt;
    // Stores are kept by the path as written and stay bound for the collector's lifetime, so later
    // problems in the same file reuse them.
    auto [entry, added] = m_stores.try_emplace(place.file);
    if (added)
        entry->second.SetPath(SettingsMgrConst::SM_INI, place.file);
    const SettingsMgr& store = entry->second;
    // A key without a line, such as one that is missing from its section, falls through to the
    // line of the section.
    if (!place.key.empty())
        if (std::optional<std::size_t> line = store.LineNumber(place.section, place.key))
            return line;
    return store.LineNumber(place.section);
}

void CheckProblems::Report(DiscSeverity severity, const DiscPlace& place, std::string_view rule,
                           std::string text) {
    Add({severity,
         DiscRelativeName(place.file),
         LineOf(place),
         std::move(text),
         std::string(rule),
         {},
         place.section,
         place.key});
}

// The line must count from 1: Add uses 0 for a problem without a line, and would merge the two.
void CheckProblems::ReportAtLine(DiscSeverity severity, const std::string& dosFile,
                                 std::size_t line, std::string_view rule, std::string text) {
    Add({severity,
         DiscRelativeName(dosFile),
         line,
         std::move(text),
         std::string(rule),
         {},
         {},
         {}});
}

void CheckProblems::SetLanguages(std::vector<std::string> languageKeys) {
    m_languages = std::move(languageKeys);
}

void CheckProblems::Add(CheckProblem problem) {
    auto key = std::make_tuple(static_cast<int>(problem.severity), problem.file,
                               problem.line.value_or(0), problem.text);
    // The index stored is the one the problem gets when it is appended below; it stays valid
    // because problems are never removed or reordered here. The rule is not part of the key, so
    // the first one met is kept.
    const auto [seen, added] = m_seen.try_emplace(std::move(key), m_problems.size());
    std::vector<std::string>& languages =
        added ? problem.languages : m_problems[seen->second].languages;
    // Merging comes before the move below, since for a new problem the list still belongs to the
    // local object. A problem met for GERMAN and again for FRENCH ends as one entry with both.
    for (const std::string& language : m_languages)
        if (std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    if (added)
        m_problems.push_back(std::move(problem));
}

std::size_t CheckProblems::Count(DiscSeverity severity) const {
    return static_cast<std::size_t>(
        std::count_if(m_problems.begin(), m_problems.end(),
                      [&](const CheckProblem& p) { return p.severity == severity; }));
}

std::vector<CheckProblem> SortedByPlace(std::vector<CheckProblem> problems) {
    std::stable_sort(problems.begin(), problems.end(),
                     [](const CheckProblem& a, const CheckProblem& b) {
                         // An empty optional compares less than a line, which puts a file as a
                         // whole first; lines compare as numbers, so 9 precedes 12.
                         return std::forward_as_tuple(a.file, a.line, a.severity, a.text) <
                                std::forward_as_tuple(b.file, b.line, b.severity, b.text);
                     });
    return problems;
}

} // namespace qv
