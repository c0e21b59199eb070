#pragma once

#include "platform/base/Error.h"

#include <functional>
#include <memory>
#include <string>

namespace qv {

class MainForm;
namespace ui {
class Application;
class Window;
} // namespace ui

// The steps of start-up that read the definitions and show the menu. Each may be empty:
// start-up then goes on without it.
struct StartupSteps {
    // The configuration file chosen by language.
    std::function<std::string()> getConfigPath;
    // Reads [Global], creates the standard buttons and loads every reachable screen.
    std::function<void(MainForm&, const std::string& configPath)> loadGlobalSettings;
    // Reports an error raised while the settings and screens are read and closes the wait
    // dialog and the main window.
    std::function<void(const Error&, ui::Window& waitDialog, ui::Window& mainWindow)>
        reportStartupError;
    std::function<void(MainForm&)> layoutMainWindow;
    std::function<void(MainForm&, const std::string& screenSpec)> showScreen;
    // How long start-up goes on, in milliseconds, before its wait dialog shows (at once for 0):
    // a menu that is ready sooner is shown without it.
    int waitDialogDelay{500};
};

// The steps the program is built with.
StartupSteps ProgramStartupSteps();

// The window system connection for the menu, or nullptr after one line on standard error
// ('Qv32: ...') when no display can be opened.
std::unique_ptr<ui::Application> OpenMenuDisplay(int& argc, char** argv);

// The whole program: one instance, start-up, the event loop, shutdown. Exit status 0, or 1
// after the start-up error report or an unhandled error, or when no display can be opened
// (said in one line on standard error).
int RunQv32(int& argc, char** argv);

} // namespace qv
