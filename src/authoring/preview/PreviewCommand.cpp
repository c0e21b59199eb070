#include "authoring/preview/PreviewCommand.h"

#include "authoring/preview/PreviewScreens.h"
#include "authoring/preview/StoryboardPage.h"
#include "platform/base/Error.h"
#include "platform/ini/ProfileFile.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/UserFolders.h"
#include "platform/text/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"

#include <cstdio>
#include <exception>

namespace qv {

namespace {

// One line for the report: line breaks inside a text become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// An error as one line: its description and its number.
std::string ErrorLine(const Error& error) {
    return OneLine(error.Description()) + " (error " + std::to_string(error.Number()) + ")";
}

// Message boxes raised while a configuration loads (a picture that cannot be read) go to
// the report, since nobody sees them; each is answered with its first button.
class ReportingMessageBoxes : public ui::MessageBoxService {
public:
    ReportingMessageBoxes(const std::function<void(const std::string&)>& report,
                          const std::string& configPath)
        : m_report(report), m_configPath(configPath) {}

    ui::MessageAnswer show(const std::string& text, ui::MessageButtons buttons, ui::MessageIcon,
                           const std::string&) override {
        m_report(m_configPath + ": " + OneLine(text));
        return buttons == ui::MessageButtons::YesNo ? ui::MessageAnswer::Yes
                                                    : ui::MessageAnswer::Ok;
    }

private:
    const std::function<void(const std::string&)>& m_report;
    const std::string& m_configPath;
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
            same = &distinct.emplace_back(StoryboardConfiguration{c.configPath, {}, {}, {}});
        same->languageKeys.push_back(c.languageKey);
    }
    return distinct;
}

// Loads one configuration with the start-up steps of the program and previews its
// screens; the error that ended the loading, or empty.
std::string PreviewConfiguration(StoryboardConfiguration& configuration, PreviewOutput& output) {
    std::string error;
    StartupSteps steps = ProgramStartupSteps();
    steps.getConfigPath = [&] { return configuration.configPath; };
    steps.reportStartupError = [&](const Error& e, ui::Window& waitDialog, ui::Window& main) {
        error = ErrorLine(e);
        waitDialog.close();
        main.close();
    };
    MainForm form;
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
                  const std::function<void(const std::string& line)>& report) {
    PreviewOutput output{outputFolder, {}, report};
    // The page keeps its own name, whatever a screen is called.
    output.names.Take("index", "html");
    std::vector<StoryboardConfiguration> storyboard = DistinctConfigurations(configurations);
    bool ok = true;
    for (StoryboardConfiguration& configuration : storyboard) {
        ReportingMessageBoxes boxes(report, configuration.configPath);
        const ui::ScopedMessageBoxService answering(boxes);
        configuration.error = PreviewConfiguration(configuration, output);
        if (!configuration.error.empty()) {
            report(configuration.configPath + ": " + configuration.error);
            ok = false;
        }
    }
    const std::string page = outputFolder + "/index.html";
    if (!profile::ReplaceFileAtomically(page, StoryboardPageHtml(storyboard), false)) {
        report("cannot write " + page);
        ok = false;
    }
    return ok && !output.failed;
}

int RunDiscPreview(const PreviewRequest& options, int& argc, char** argv) {
    auto report = [](const std::string& line) { std::fprintf(stderr, "Qv32: %s\n", line.c_str()); };
    // Taken from where the program was started, before the program folder becomes current.
    const std::string folder = AbsoluteFolder(options.outputFolder);
    // The language map is the program folder's, as at start-up.
    dos::SetCurrentDirectory(dos::ProgramFolder());
    const auto configurations = SelectLanguageConfigurations(options.language);
    if (!configurations) {
        report("'" + options.language + "' is not a language of the disc");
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
