#include "shell/Startup.h"

#include "platform/base/ProductTitles.h"
#include "platform/system/InstanceLock.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "screens/ShowScreen.h"
#include "shell/ConfigPath.h"
#include "shell/GlobalSettings.h"
#include "shell/KeyboardRouting.h"
#include "shell/LayoutMainWindow.h"
#include "shell/MainForm.h"
#include "shell/PointerRouting.h"
#include "shell/StartupErrorReport.h"

#include <cstdio>
#include <exception>
#include <memory>

namespace qv {

StartupSteps ProgramStartupSteps() {
    StartupSteps steps;
    steps.getConfigPath = [] { return GetConfigPath(); };
    steps.loadGlobalSettings = [](MainForm& form, const std::string& path) {
        LoadGlobalSettings(form, path);
    };
    steps.reportStartupError = [](const Error& e, ui::Window& wait, ui::Window& main) {
        ReportStartupError(e, wait, main);
    };
    steps.layoutMainWindow = [](MainForm& form) {
        LayoutMainWindow(form);
        ConnectPointerRouting(form);
        ConnectKeyboardRouting(form);
    };
    steps.showScreen = [](MainForm& form, const std::string& spec) { ShowScreen(form, spec); };
    return steps;
}

namespace {

// The report of an error that nothing handled; the program then ends.
int ReportUnhandled(const std::exception& error) {
    ui::ShowMessage(RunTimeErrorText(error), ui::MessageButtons::Ok, ui::MessageIcon::Error,
                    ApplicationTitle);
    return 1;
}

} // namespace

std::unique_ptr<ui::Application> OpenMenuDisplay(int& argc, char** argv) {
    try {
        return std::make_unique<ui::Application>(argc, argv);
    } catch (const ui::NoDisplayError& e) {
        // Nothing can be shown, not even a message box: one line for the terminal.
        std::fprintf(stderr, "Qv32: %s\n", e.what());
        return nullptr;
    }
}

int RunQv32(int& argc, char** argv) {
    // A second copy ends at once, silently.
    std::unique_ptr<InstanceLock> lock = InstanceLock::Acquire();
    if (!lock)
        return 0;
    const std::unique_ptr<ui::Application> app = OpenMenuDisplay(argc, argv);
    if (!app)
        return 1;
    int status = 1;
    {
        MainForm mainForm;
        try {
            // A broken disc ends with status 1, so that a disc's CI or a launcher can tell it
            // from a good one.
            status = mainForm.Form_Load(ProgramStartupSteps()) ? app->run() : 1;
        } catch (const std::exception& e) {
            status = ReportUnhandled(e);
        }
        // The next start may begin as soon as the windows have closed: the toolkit's
        // teardown that follows (the windows', then the display connection's) can take long
        // or hang on some displays.
        lock.reset();
    }
    return status;
}

} // namespace qv
