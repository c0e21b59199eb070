#include "authoring/preview/StoryboardProblems.h"

#include "authoring/check/CheckReport.h"
#include "platform/text/TextCase.h"
#include "services/QVUniqueUtils.h"

#include <algorithm>
#include <map>

namespace qv {

namespace {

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

// Whether a spec names the section of the problem, by the disc's name of its file.
class SectionMatch {
public:
    bool operator()(const std::string& spec, const CheckProblem& problem) {
        if (problem.section.empty() || !EqualsNoCase(SpecSection(spec), problem.section))
            return false;
        const std::string file = SpecFile(spec);
        auto [entry, added] = m_names.try_emplace(file);
        if (added)
            entry->second = DiscRelativeName(file);
        return entry->second == problem.file;
    }

private:
    std::map<std::string, std::string> m_names; // by DOS file
};

} // namespace

void PlaceProblems(const std::vector<CheckProblem>& problems,
                   StoryboardConfiguration& configuration) {
    SectionMatch matches;
    std::map<std::string, std::string> batchNames; // by DOS file
    for (const CheckProblem& problem : SortedByPlace(problems)) {
        if (!ConcernsConfiguration(problem, configuration))
            continue;
        const StoryboardProblem shown = ShownAs(problem);
        bool placed = false;
        for (StoryboardScreen& screen : configuration.screens)
            for (StoryboardButton& button : screen.buttons)
                if (matches(button.spec, problem)) {
                    button.problems.push_back(shown);
                    placed = true;
                }
        for (StoryboardScreen& screen : configuration.screens)
            if (!placed && matches(screen.spec, problem)) {
                screen.problems.push_back(shown);
                placed = true;
            }
        if (!placed && problem.section.empty() && problem.line)
            for (StoryboardBatchFile& batch : configuration.batchFiles) {
                auto [name, added] = batchNames.try_emplace(batch.file);
                if (added)
                    name->second = DiscRelativeName(batch.file);
                if (name->second != problem.file)
                    continue;
                for (StoryboardBatchLine& line : batch.lines)
                    if (line.number == *problem.line && !placed) {
                        line.problems.push_back(shown);
                        placed = true;
                    }
            }
        if (!placed)
            configuration.problems.push_back(shown);
    }
}

} // namespace qv
