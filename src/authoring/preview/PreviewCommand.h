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
};

// Draws every screen of the disc in use to PNG files and a storyboard page in the output
// folder. Exit status 0 when all were written, 1 when a configuration cannot be loaded or
// a file cannot be written, 2 when the preview cannot run.
int RunDiscPreview(const PreviewRequest& options, int& argc, char** argv);

// The preview itself, on the window system connection that exists: each configuration
// file of `configurations` (those that several language keys choose are taken once) is
// loaded by start-up into a main window of its own, every screen of it is written to a
// picture in `outputFolder` (an existing folder, absolute POSIX path), and last
// index.html. Each problem is one line to `report`, its control characters escaped as
// TerminalText escapes them: a configuration that cannot be loaded, and the preview goes
// on with the next, or a file that cannot be written.
// True when there was none.
bool WritePreview(const std::vector<LanguageConfiguration>& configurations,
                  const std::string& outputFolder,
                  const std::function<void(const std::string& line)>& report);

} // namespace qv
