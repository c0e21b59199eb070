#include "targets/ProcessAppTarget.h"

#include "platform/base/ProductTitles.h"
#include "platform/paths/DosPath.h"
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

bool ProcessAppTarget(const LaunchContext& context, std::string targ) {
    const std::string remembered = dos::CurrentDirectory();
    const std::string program = FirstWord(targ);
    const std::string folder = PathOf(program);

    if (!folder.empty()) {
        if (!dos::SetCurrentDirectory(folder)) {
            context.host.ShowMessage(
                "Unable to change from dir->" + remembered + " to directory->" + folder,
                ui::MessageButtons::Ok, ui::MessageIcon::None, ApplicationTitle);
            return false;
        }
        targ = ReplaceText(targ, folder, "", 1);
        if (!targ.empty() && targ.front() == '\\')
            targ.erase(0, 1);
    }

    const bool started = StartCommandLine(targ, Reaping::WhenDone).HasValue();
    if (!started)
        context.ReportNoExecute(program);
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
    const StopRequest stop = [&wait] { return wait->StopRequested(); };

    int pid = 0;
    if (EqualsNoCase(mode, "NOWAIT")) {
        const Result<int> started = StartCommandLine(commandLine, Reaping::WhenDone);
        if (!started) {
            wait->close();
            context.ReportNoExecute(targ);
            context.host.SetMainWindowEnabled(true);
            return false;
        }
        pid = started.Value();
    } else {
        // A program that cannot be started is no wait; the window wait still follows.
        pid = StartAndWait(commandLine, WindowShow::NormalFocus, stop);
    }
    // Both empty would match any window, the menu's own included, and never end.
    if (!windowClass.empty() || !windowTitle.empty())
        WaitForProgramWindow(windowClass, windowTitle, pid, stop);
    const bool stopped = wait->StopRequested();
    wait->close();

    // Stopped by the user: the program goes on, and a message meant for its end would not
    // be true.
    if (!closing.empty() && !stopped)
        context.host.ShowMessage(ReplaceText(closing, "CRLF", "\r\n"), ui::MessageButtons::Ok,
                                 ui::MessageIcon::None, DiscTitle);
    return true;
}

} // namespace qv
