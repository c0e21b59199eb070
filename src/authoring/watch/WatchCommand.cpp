#include "authoring/watch/WatchCommand.h"

#include "authoring/check/CheckProblems.h"
#include "authoring/check/CheckReport.h"
#include "authoring/watch/DefinitionFiles.h"
#include "authoring/watch/WatchNote.h"
#include "authoring/watch/WatchedFiles.h"
#include "platform/base/Error.h"
#include "platform/paths/DosPath.h"
#include "platform/system/InstanceLock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Timer.h"
#include "screens/QVForm.h"
#include "screens/ShowScreen.h"
#include "services/QVUtilities.h"
#include "shell/ConfigPath.h"
#include "shell/MainForm.h"
#include "shell/Startup.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

namespace qv {

namespace {

// How often the files are asked whether they changed, and how long a change is left to
// settle (an editor's save may take several writes) before the disc is loaded again.
constexpr int PollMilliseconds = 200;
constexpr auto SettleTime = std::chrono::milliseconds(300);
// The problems a note lists at most; the rest are counted.
constexpr std::size_t NoteLines = 6;

class MenuWatcher {
public:
    explicit MenuWatcher(const WatchRequest& options) : m_options(options) {
        m_timer.setInterval(PollMilliseconds);
        m_timer.setEnabled(false);
        m_timer.onTimer = [this] { Tick(); };
    }

    // Loads the disc; the menu is shown when it can be.
    void Load();
    void StartWatching() { m_timer.setEnabled(true); }

private:
    struct Outcome {
        std::unique_ptr<MainForm> form; // null when the menu could not be shown
        std::string error;              // what stopped it
        std::vector<CheckProblem> problems;
    };
    Outcome LoadOnce();
    void Tick();
    void Tell(const Outcome& outcome);
    void Replace(std::unique_ptr<MainForm> form);

    const WatchRequest& m_options;
    std::unique_ptr<MainForm> m_form;
    WatchNote m_note;
    ui::Timer m_timer;
    WatchedFiles m_files;
    bool m_loading{false};
    bool m_replacing{false};
    std::optional<std::chrono::steady_clock::time_point> m_changedAt;
};

MenuWatcher::Outcome MenuWatcher::LoadOnce() {
    Outcome outcome;
    // The screen shown now and the way back to it, to be shown again.
    std::string current;
    std::vector<std::string> history;
    if (m_form) {
        QVGlobals& old = m_form->Globals();
        if (old.CurrentScreen)
            current = old.CurrentScreen->ScreenPath();
        for (std::string spec; old.ScreenHistory.Pop(spec);)
            history.insert(history.begin(), spec);
    }

    StartupSteps steps = ProgramStartupSteps();
    if (!m_options.language.empty())
        steps.getConfigPath = [this] { return GetConfigPathForLanguageKey(m_options.language); };
    steps.reportStartupError = [&](const Error& e, ui::Window& waitDialog, ui::Window& main) {
        outcome.error = ErrorLine(e);
        waitDialog.close();
        main.close();
    };
    steps.showScreen = [&](MainForm& form, const std::string& first) {
        QVGlobals& globals = form.Globals();
        for (const std::string& spec : history)
            if (LookupItem(form.Screens, spec))
                globals.ScreenHistory.Push(spec);
        ShowScreen(form, !current.empty() && LookupItem(form.Screens, current) ? current : first);
    };

    CheckProblems problems;
    auto form = std::make_unique<MainForm>();
    form->Globals().Diagnostics = &problems;
    try {
        if (!form->Form_Load(steps))
            ; // the error is taken
        else if (!form->Globals().CurrentScreen)
            outcome.error = "there is no first screen to show";
        else
            outcome.form = std::move(form);
    } catch (const Error& e) {
        outcome.error = ErrorLine(e);
    } catch (const std::exception& e) {
        outcome.error = OneLine(e.what());
    }
    MainForm& loaded = outcome.form ? *outcome.form : *form;
    // Only loading reports; the sink ends here.
    loaded.Globals().Diagnostics = nullptr;
    m_files.Watch(DefinitionFiles(loaded));
    if (!outcome.form)
        form->close();
    outcome.problems = SortedByPlace(problems.Problems());
    return outcome;
}

void MenuWatcher::Load() {
    m_loading = true;
    Outcome outcome = LoadOnce();
    if (outcome.form)
        Replace(std::move(outcome.form));
    Tell(outcome);
    m_changedAt.reset();
    m_loading = false;
}

void MenuWatcher::Replace(std::unique_ptr<MainForm> form) {
    // Leaving the menu closes the note too, so that the program ends.
    MainForm* const shown = form.get();
    shown->onUnload = [this, shown, unload = shown->onUnload] {
        if (unload)
            unload();
        if (!m_replacing && shown == m_form.get())
            m_note.close();
    };
    m_replacing = true;
    if (m_form)
        m_form->close();
    m_form = std::move(form);
    m_replacing = false;
}

void MenuWatcher::Tell(const Outcome& outcome) {
    std::string text;
    if (!outcome.error.empty())
        text = "The menu cannot be shown" + std::string(m_form ? " (it stays as it was)" : "") +
               ": " + outcome.error + "\r\n";
    std::size_t shown = 0;
    std::size_t warnings = 0;
    bool fatal = false;
    for (const CheckProblem& p : outcome.problems) {
        if (p.severity == DiscSeverity::Warning) {
            ++warnings;
            continue;
        }
        fatal = fatal || p.severity == DiscSeverity::Fatal;
        if (shown++ < NoteLines)
            text += ProblemLine(p) + "\r\n";
    }
    if (shown > NoteLines)
        text += "and " + std::to_string(shown - NoteLines) + " more problems\r\n";
    for (const CheckProblem& p : outcome.problems)
        std::fprintf(stderr, "%s: %s\n", m_options.programName.c_str(), ProblemLine(p).c_str());
    if (!outcome.error.empty())
        std::fprintf(stderr, "%s: %s\n", m_options.programName.c_str(), outcome.error.c_str());
    if (text.empty()) {
        m_note.hide();
        return;
    }
    if (warnings > 0)
        text += std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") +
                " besides (" + m_options.programName + " --check lists them). ";
    if (fatal)
        text += "A fatal problem stops the menu when it starts from the disc; here ";
    else
        text += "Here ";
    text += "the menu shows what loads, and loads again when a file changes.";
    m_note.Tell(text, m_form.get());
}

void MenuWatcher::Tick() {
    // Not while a load runs, nor from inside a handler of the menu (a wait, a message box):
    // the menu's window must not go while its code runs.
    if (m_loading || ui::RunningHandlerCount() > 1)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!m_changedAt) {
        if (m_files.Changed())
            m_changedAt = now;
        return;
    }
    if (now - *m_changedAt >= SettleTime)
        Load();
}

} // namespace

int RunWatchedMenu(const WatchRequest& options, int& argc, char** argv) {
    const char* name = options.programName.c_str();
    // The language map is the program folder's, as at start-up.
    dos::SetCurrentDirectory(dos::ProgramFolder());
    if (!options.language.empty() && !SelectLanguageConfigurations(options.language)) {
        std::fprintf(stderr, "%s: --lang %s: the language map has no such language\n", name,
                     options.language.c_str());
        return 2;
    }
    // A second copy ends at once, silently, as the menu's does.
    const std::unique_ptr<InstanceLock> lock = InstanceLock::Acquire();
    if (!lock)
        return 0;
    const std::unique_ptr<ui::Application> app = OpenMenuDisplay(argc, argv);
    if (!app)
        return 1;
    MenuWatcher watcher(options);
    watcher.Load();
    watcher.StartWatching();
    return app->run();
}

} // namespace qv
