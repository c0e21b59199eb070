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
    // Whether the program is ending: its main window has been closed (from the task bar,
    // say) while a target ran. Every wait then ends at once, the programs it waited for go
    // on, and nothing more is started or asked.
    virtual bool ProgramEnding() const = 0;
};

// The owning screen's texts for its buttons' targets.
struct LaunchTexts {
    std::string AcrobatInstallPath{};
    std::string AcrobatNotInstalledString{};
    std::string ErrNoExecute{};
    std::string ErrNoPDFView{};

    // ErrNoExecute with every "%%1" replaced by what could not be started.
    std::string NoExecuteText(const std::string& what) const;
};

// Everything a target runs with.
struct LaunchContext {
    LaunchHost& host;
    LaunchTexts texts;

    // The error message for what could not be started: the screen's ErrNoExecute, with OK,
    // the error icon and the disc's title.
    void ReportNoExecute(const std::string& what) const;
};

// Disables the main window for its lifetime, so that every way out of a wait enables it
// again.
class MainWindowDisabled {
public:
    explicit MainWindowDisabled(LaunchHost& host) : m_host(host) {
        m_host.SetMainWindowEnabled(false);
    }
    ~MainWindowDisabled() { m_host.SetMainWindowEnabled(true); }
    MainWindowDisabled(const MainWindowDisabled&) = delete;
    MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

private:
    LaunchHost& m_host;
};

} // namespace qv
