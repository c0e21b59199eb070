#pragma once

#include "platform/ui/MessageBox.h"

#include <string>

namespace qv {

// What a launch needs of the program around it: the main window's enabling while a target
// waits, and message boxes.
class LaunchHost {
public:
    virtual ~LaunchHost() = default;

    virtual void SetMainWindowEnabled(bool enabled) = 0;
    virtual ui::MessageAnswer ShowMessage(const std::string& text, ui::MessageButtons buttons,
                                          ui::MessageIcon icon, const std::string& title) = 0;
};

// The owning screen's texts for its buttons' targets.
struct LaunchTexts {
    std::string AcrobatInstallPath;
    std::string AcrobatNotInstalledString;
    std::string ErrNoExecute;
    std::string ErrNoPDFView;
};

// Everything a target runs with.
struct LaunchContext {
    LaunchHost& host;
    LaunchTexts texts;
};

} // namespace qv
