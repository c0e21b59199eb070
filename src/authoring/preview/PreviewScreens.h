#pragma once

#include "authoring/preview/PreviewFileNames.h"
#include "authoring/preview/StoryboardPage.h"

#include <functional>
#include <string>
#include <vector>

namespace qv {

class MainForm;

// Where the pictures of a preview go: an existing folder (absolute POSIX path), the names
// already handed out in it, and where to say that a file could not be written.
struct PreviewOutput {
    std::string folder;
    PreviewFileNames names;
    std::function<void(const std::string& line)> report;
    bool failed{false}; // a file could not be written
};

// Shows every screen of the catalogue of `form`, which start-up has loaded and which shows
// its first screen, the way a user reaches it: from the first screen, depth first, through
// the SCREEN buttons in the order of each screen's buttons, and back with the history as
// Back goes. Each screen's first showing is written as a PNG picture of the whole window,
// and each button on show as a picture of its face in its pressed look ("Button") or its
// rollover look ("RollOver"). The window is left showing the first screen.
// A screen whose display raises an error is written down with the error and no picture,
// and the walk goes on from the screen before.
std::vector<StoryboardScreen> PreviewScreens(MainForm& form, PreviewOutput& output);

} // namespace qv
