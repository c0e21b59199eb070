#pragma once

#include "shell/ConfigPath.h"

#include <functional>
#include <string>
#include <vector>

namespace qv {

// What `--preview` was asked for.
struct PreviewRequest {
    // The folder that receives the pictures and index.html.
    std::string outputFolder;
    // The one language key to take; empty for all of them.
    std::string language;
    // The name the program was started by, for its messages.
    std::string programName{"Qv32"};
};

// Draws every screen of the disc in use to PNG files and a storyboard page in the output
// folder, with the problems of the disc check beside what they concern. Exit status 0 when
// all was drawn and written, 1 when a configuration cannot be drawn, a file cannot be
// written or a fatal problem would stop the menu (the rest is still drawn), 2 when the
// preview cannot run.
int RunDiscPreview(const PreviewRequest& options, int& argc, char** argv);

// The preview itself, on the window system connection that exists: the disc is checked,
// then each configuration file of `configurations` (those that several language keys
// choose are taken once) is loaded by start-up into a main window of its own, with the
// loading code reporting rather than stopping (a broken link loses only what it names),
// every screen of it is written to a picture in `outputFolder` (an existing folder,
// absolute POSIX path), and last index.html. One line goes to `report` for a configuration
// that cannot be drawn (the preview goes on with the next), for a file that cannot be
// written, and one for the problems of the check, each with its control characters escaped
// as TerminalText escapes them. True when all was drawn and written and no problem is
// fatal.
bool WritePreview(const std::vector<LanguageConfiguration>& configurations,
                  const std::string& outputFolder,
                  const std::function<void(const std::string& line)>& report);

} // namespace qv
