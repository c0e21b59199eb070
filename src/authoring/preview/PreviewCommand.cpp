#include "authoring/preview/PreviewCommand.h"

#include "authoring/check/CheckProblems.h"
#include "authoring/check/CheckReport.h"
#include "authoring/check/DiscChecker.h"
#include "authoring/preview/PreviewScreens.h"
#include "authoring/preview/StoryboardBatchFiles.h"
#include "authoring/preview/StoryboardPage.h"
#include "authoring/preview/StoryboardProblems.h"
#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/Folder.h"
#include "platform/paths/PrivateCopy.h"
#include "platform/paths/UserFolders.h"
#include "platform/text/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "services/Utf8Chars.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace qv {

namespace {

// Message boxes raised while a configuration is drawn (a picture that cannot be read) are
// answered with their first button at once: nobody sees them, and the disc check has
// reported their cause in its own words.
class AnsweringMessageBoxes : public ui::MessageBoxService {
public:
    AnsweringMessageBoxes() : m_scope(*this) {}
    ui::MessageAnswer show(const std::string&, ui::MessageButtons buttons, ui::MessageIcon,
                           const std::string&) override {
        return buttons == ui::MessageButtons::YesNo ? ui::MessageAnswer::Yes
                                                    : ui::MessageAnswer::Ok;
    }

private:
    ui::ScopedMessageBoxService m_scope;
};

// The configuration files to preview, each once, with the language keys that choose it.
std::vector<StoryboardConfiguration>
DistinctConfigurations(const std::vector<LanguageConfiguration>& configurations) {
    std::vector<StoryboardConfiguration> distinct;
    for (const LanguageConfiguration& c : configurations) {
        StoryboardConfiguration* same = nullptr;
        for (StoryboardConfiguration& d : distinct)
            if (EqualsNoCase(d.configPath, c.configPath))
                same = &d;
        if (!same)
            same =
                &distinct.emplace_back(StoryboardConfiguration{c.configPath, {}, {}, {}, {}, {}});
        same->languageKeys.push_back(c.languageKey);
    }
    return distinct;
}

// Loads one configuration with the start-up steps of the program and previews its
// screens. The loading code reports to a sink of its own, as in the disc check, so that a
// broken link loses the screen or the button it names and the rest is drawn. The error
// that ended the loading, or empty.
std::string PreviewConfiguration(StoryboardConfiguration& configuration, PreviewOutput& output) {
    std::string error;
    StartupSteps steps = ProgramStartupSteps();
    steps.getConfigPath = [&] { return configuration.configPath; };
    steps.reportStartupError = [&](const Error& e, ui::Window& waitDialog, ui::Window& main) {
        error = ErrorLine(e);
        waitDialog.close();
        main.close();
    };
    CheckProblems loading; // what the disc check has reported already
    MainForm form;
    form.Globals().Diagnostics = &loading;
    try {
        if (!form.Form_Load(steps))
            return error.empty() ? std::string("the configuration could not be loaded") : error;
        configuration.screens = PreviewScreens(form, output);
    } catch (const Error& e) {
        return ErrorLine(e);
    } catch (const std::exception& e) {
        return OneLine(e.what());
    }
    form.close();
    if (configuration.screens.empty())
        return "the configuration has no first screen";
    return {};
}

// The first fatal problem of the configuration, in the check's words; empty for none.
std::string FatalProblemOf(const StoryboardConfiguration& configuration) {
    for (const StoryboardProblem& p : configuration.problems)
        if (p.severity == "fatal")
            return p.place + ": " + p.text;
    return {};
}

// The output folder as an absolute path: a relative one is taken from the current
// directory the program was started in. Empty when there is none to take it from.
std::string AbsoluteFolder(const std::string& folder) {
    if (!folder.empty() && folder.front() == '/')
        return folder;
    const std::string current = dos::CurrentDirectoryPosix();
    return current.empty() || folder.empty() ? std::string() : current + "/" + folder;
}

} // namespace

bool WritePreview(const std::vector<LanguageConfiguration>& configurations,
                  const std::string& outputFolder,
                  const std::function<void(const std::string& line)>& reportLine) {
    // Texts of the disc reach a terminal: none of its control characters may.
    const std::function<void(const std::string&)> report = [&](const std::string& line) {
        reportLine(TerminalText(line));
    };
    // The problems shown beside what they concern.
    CheckProblems problems;
    const CheckScope scope = CheckDisc(configurations, problems);

    PreviewOutput output{outputFolder, {}, report};
    // The page keeps its own name, whatever a screen is called.
    output.names.Take("index", "html");
    std::vector<StoryboardConfiguration> storyboard = DistinctConfigurations(configurations);
    bool drawn = true;
    for (StoryboardConfiguration& configuration : storyboard) {
        AnsweringMessageBoxes answering;
        configuration.error = PreviewConfiguration(configuration, output);
        AddBatchFiles(configuration, output.names);
        PlaceProblems(problems.Problems(), configuration);
        if (!configuration.error.empty()) {
            if (const std::string fatal = FatalProblemOf(configuration); !fatal.empty())
                configuration.error = fatal;
            report(configuration.configPath + ": could not be drawn: " + configuration.error);
            drawn = false;
        }
    }
    const std::string page = outputFolder + "/index.html";
    if (!WriteFileInPlace(page, StoryboardPageHtml(storyboard), std::nullopt, false)) {
        report("cannot write " + page);
        drawn = false;
    }
    if (!problems.Problems().empty())
        report("the disc check finds " + CheckSummary(problems.Problems(), scope) +
               "; the storyboard shows each beside what it concerns");
    return drawn && !output.failed && problems.Count(DiscSeverity::Fatal) == 0;
}

int RunDiscPreview(const PreviewRequest& options, int& argc, char** argv) {
    auto report = [&](const std::string& line) {
        std::fprintf(stderr, "%s: %s\n", options.programName.c_str(), TerminalText(line).c_str());
    };
    // Taken from where the program was started, before the program folder becomes current.
    const std::string folder = AbsoluteFolder(options.outputFolder);
    // The language map is the program folder's, as at start-up.
    dos::SetCurrentDirectory(dos::ProgramFolder());
    const auto configurations = SelectLanguageConfigurations(options.language);
    if (!configurations) {
        report("'" + options.language + "' is not a language of the disc");
        return 2;
    }
    // A link at the folder's name may have been planted to lead the files elsewhere: it is
    // taken only when the author names the folder behind it ('out/').
    if (!folder.empty() && folder.back() != '/' && IsSymbolicLink(folder)) {
        report("the output folder '" + options.outputFolder +
               "' is a symbolic link; name the folder it leads to, or '" + options.outputFolder +
               "/', to write there");
        return 2;
    }
    if (folder.empty() || !MakeFolders(folder, 0777)) {
        report("cannot create the output folder '" + options.outputFolder + "'");
        return 2;
    }
    // Drawn in memory only, whatever display the environment names.
    ui::Application::UseOffscreenPlatform();
    ui::Application application(argc, argv);
    return WritePreview(*configurations, folder, report) ? 0 : 1;
}

} // namespace qv
