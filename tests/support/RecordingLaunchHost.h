#pragma once

#include "platform/ui/MessageBox.h"
#include "targets/LaunchHost.h"

#include <functional>
#include <vector>

namespace qv::test {

// A launch host without a main window: message boxes go to the installed message box
// service (a test's RecordingMessageBoxes), and every enabling of the main window is
// written down.
class RecordingLaunchHost : public LaunchHost {
public:
    void SetMainWindowEnabled(bool enabled) override { enabling.push_back(enabled); }
    ui::MessageAnswer ShowMessage(const std::string& text, ui::MessageButtons buttons,
                                  ui::MessageIcon icon, const std::string& title) override {
        return ui::ShowMessage(text, buttons, icon, title);
    }

    bool ProgramEnding() const override { return ending && ending(); }

    // Whether the main window would be enabled now (it starts enabled).
    bool mainWindowEnabled() const { return enabling.empty() || enabling.back(); }

    std::vector<bool> enabling;
    // Asked on every wait pass; empty: the program never ends.
    std::function<bool()> ending;
};

} // namespace qv::test
