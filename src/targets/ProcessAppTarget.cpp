#include "targets/ProcessAppTarget.h"

#include "platform/base/ProductTitles.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/DosPathText.h"
#include "platform/process/ProcessStart.h"
#include "platform/text/TextCase.h"
#include "services/MParse.h"
#include "services/QVUtilities.h"
#include "targets/LoadingDBox.h"
#include "targets/TargetFields.h"
#include "targets/Waits.h"

#include <array>
#include <memory>

namespace qv {

AppStart ReadAppTarget(const std::string& targ) {
    AppStart start;
    start.program = FirstWord(targ);
    start.folder = PathOf(start.program);
    start.commandLine = targ;
    if (!start.folder.empty()) {
        start.commandLine = ReplaceText(targ, start.folder, "", 1);
        if (!start.commandLine.empty() && start.commandLine.front() == '\\')
            start.commandLine.erase(0, 1);
    }
    return start;
}

bool ProcessAppTarget(const LaunchContext& context, std::string targ) {
    const std::string remembered = dos::CurrentDirectory();
    const AppStart start = ReadAppTarget(targ);
    const std::string& program = start.program;
    const std::string& folder = start.folder;

    if (!folder.empty()) {
        if (!dos::SetCurrentDirectory(folder)) {
            context.host.ShowMessage("Unable to change from dir->" + dos::ShownPath(remembered) +
                                         " to directory->" + dos::ShownPath(folder),
                                     ui::MessageButtons::Ok, ui::MessageIcon::None,
                                     ApplicationTitle);
            return false;
        }
    }

    const bool started = StartCommandLine(start.commandLine, Reaping::WhenDone).HasValue();
    if (!started)
        context.ReportNoExecute(dos::ShownPath(program));
    dos::SetCurrentDirectory(remembered);
    return started;
}

bool ProcessAppWaitTarget(const LaunchContext& context, const std::string& targ) {
    const auto [commandLine, mode, waitText, windowClass, windowTitle, closing] =
        CommaFields<6>(targ);

    auto wait = std::make_unique<LoadingDBox>();
    wait->SetLabel(waitText);
    wait->OfferStop(context.host);
    wait->show();
    const StopRequest stop = [&] { return wait->StopRequested() || context.host.ProgramEnding(); };

    // Asked before the start: the window wait of a Windows program asks wine.
    const bool throughWine = StartsThroughWine(ReadCommandLine(commandLine).program);
    // A program that cannot be started in either mode ends the target with the error: there
    // is no program whose window could come, nor anything to thank the user for.
    int pid = 0;
    if (EqualsNoCase(mode, "NOWAIT")) {
        const Result<int> started = StartCommandLine(commandLine, Reaping::WhenDone);
        pid = started ? started.Value() : 0;
    } else {
        pid = StartAndWait(commandLine, WindowShow::NormalFocus, stop);
    }
    if (pid == 0) {
        wait->close();
        context.ReportNoExecute(targ);
        context.host.SetMainWindowEnabled(true);
        return false;
    }
    // Both empty would match any window, the menu's own included, and never end.
    if (!windowClass.empty() || !windowTitle.empty()) {
        if (throughWine)
            WaitForWineWindow(windowClass, windowTitle, stop);
        else
            WaitForProgramWindow(windowClass, windowTitle, pid, stop);
    }
    const bool stopped = wait->StopRequested();
    wait->close();
    if (context.host.ProgramEnding())
        return false;

    // Stopped by the user: the program goes on, and a message meant for its end would not
    // be true.
    if (!closing.empty() && !stopped)
        context.host.ShowMessage(ReplaceText(closing, "CRLF", "\r\n"), ui::MessageButtons::Ok,
                                 ui::MessageIcon::None, DiscTitle);
    return true;
}

} // namespace qv
