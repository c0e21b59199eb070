#pragma once

#include "platform/Error.h"

#include <functional>
#include <string>

namespace qv {

class MainForm;

// The steps of start-up that read the definitions and show the menu. Each may be empty:
// start-up then goes on without it.
struct StartupSteps {
    // The configuration file chosen by language.
    std::function<std::string()> getConfigPath;
    // Reads [Global], creates the standard buttons and loads every reachable screen.
    std::function<void(MainForm&, const std::string& configPath)> loadGlobalSettings;
    // The message for an error raised while the settings and screens are read.
    std::function<void(const Error&)> reportStartupError;
    std::function<void(MainForm&)> layoutMainWindow;
    std::function<void(MainForm&, const std::string& screenSpec)> showScreen;
};

// The steps the program is built with.
StartupSteps ProgramStartupSteps();

// The start-up error report: the description, "(", the number, ").", CR LF and
// "Quorvel execution terminated." with the stop icon, OK and the title "Kestrane CDROM".
std::string StartupErrorText(const Error& error);
void ShowStartupError(const Error& error);

// The whole program: one instance, start-up, the event loop, shutdown. Exit status 0.
int RunQv32(int& argc, char** argv);

} // namespace qv
