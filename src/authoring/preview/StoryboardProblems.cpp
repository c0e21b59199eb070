/*
 * Sorts the findings of a disc check into the lists that a storyboard shows, adding to the problem
 * lists of buttons, screens, batch lines and the configuration itself. PlaceProblems first builds
 * lookups from places to the objects inside the configuration, then takes the problems in the
 * order of SortedByPlace and tries the most specific place first. The lookups hold plain pointers
 * into the configuration's own lists, so no screen, button or batch line may be added or removed
 * until it returns. It only appends, so a second call on the same configuration would show the
 * problems twice.
 */
#include "authoring/preview/StoryboardProblems.h"

#include "authoring/check/CheckReport.h"
#include "platform/text/TextCase.h"
#include "services/QVUniqueUtils.h"

#include <algorithm>
#include <map>

namespace qv {

namespace {

// A problem that names no language concerns every configuration; otherwise one key in common is
// enough. The keys are compared exactly, without folding case.
bool ConcernsConfiguration(const CheckProblem& problem,
                           const StoryboardConfiguration& configuration) {
    if (problem.languages.empty())
        return true;
    return std::any_of(
        problem.languages.begin(), problem.languages.end(), [&](const std::string& language) {
            return std::find(configuration.languageKeys.begin(), configuration.languageKeys.end(),
                             language) != configuration.languageKeys.end();
        });
}

StoryboardProblem ShownAs(const CheckProblem& problem) {
    std::string place = problem.file;
    if (problem.line)
        place += ":" + std::to_string(*problem.line);
    return {SeverityName(problem.severity), std::move(place), problem.text};
}

// The buttons and screens of a configuration by the place of their section: the disc's
// name of the file and the folded section, as the problems name them.
class SectionIndex {
public:
    explicit SectionIndex(StoryboardConfiguration& configuration) {
        for (StoryboardScreen& screen : configuration.screens) {
            m_screens.emplace(KeyOf(screen.spec), &screen);
            // Several buttons may be defined by one section, so all of them are kept here, while
            // emplace on the screen map keeps the first and ignores later ones.
            for (StoryboardButton& button : screen.buttons)
                m_buttons.emplace(KeyOf(button.spec), &button);
        }
    }

    // Each button whose section the problem lies in; false when there is none.
    bool PlaceAtButtons(const CheckProblem& problem, const StoryboardProblem& shown) const {
        const auto [begin, end] = m_buttons.equal_range(KeyOf(problem));
        for (auto it = begin; it != end; ++it)
            it->second->problems.push_back(shown);
        return begin != end;
    }
    // The first screen whose section the problem lies in; false when there is none.
    bool PlaceAtScreen(const CheckProblem& problem, const StoryboardProblem& shown) const {
        const auto found = m_screens.find(KeyOf(problem));
        if (found == m_screens.end())
            return false;
        found->second->problems.push_back(shown);
        return true;
    }

private:
    using Key = std::pair<std::string, std::string>;
    Key KeyOf(const std::string& spec) {
        const std::string file = SpecFile(spec);
        // The disc's name is worked out once per file and remembered, since many buttons can share
        // one file.
        auto [entry, added] = m_names.try_emplace(file);
        if (added)
            entry->second = DiscRelativeName(file);
        return {entry->second, FoldCase(SpecSection(spec))};
    }
    static Key KeyOf(const CheckProblem& problem) {
        return {problem.file, FoldCase(problem.section)};
    }

    std::map<std::string, std::string> m_names; // the disc's names, by DOS file
    std::multimap<Key, StoryboardButton*> m_buttons;
    std::map<Key, StoryboardScreen*> m_screens; // the first of each
};

} // namespace

void PlaceProblems(const std::vector<CheckProblem>& problems,
                   StoryboardConfiguration& configuration) {
    const SectionIndex sections(configuration);
    std::map<std::pair<std::string, std::size_t>, StoryboardBatchLine*> batchLines;
    for (StoryboardBatchFile& batch : configuration.batchFiles) {
        const std::string name = DiscRelativeName(batch.file);
        for (StoryboardBatchLine& line : batch.lines)
            batchLines.emplace(std::make_pair(name, line.number), &line);
    }
    for (const CheckProblem& problem : SortedByPlace(problems)) {
        if (!ConcernsConfiguration(problem, configuration))
            continue;
        const StoryboardProblem shown = ShownAs(problem);
        if (!problem.section.empty()) {
            // The order matters: when a section serves both buttons and a screen, the buttons take
            // the problem and the screen is not tried. A section found at neither goes on to the
            // configuration's list, without a look at the batch lines.
            if (sections.PlaceAtButtons(problem, shown) || sections.PlaceAtScreen(problem, shown))
                continue;
        } else if (problem.line) {
            const auto line = batchLines.find({problem.file, *problem.line});
            if (line != batchLines.end()) {
                line->second->problems.push_back(shown);
                continue;
            }
        }
        configuration.problems.push_back(shown);
    }
}

} // namespace qv
