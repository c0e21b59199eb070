#include "targets/ProcessLaunchTarget.h"

#include "platform/base/Error.h"
#include "platform/base/ProductTitles.h"
#include "platform/desktop/Association.h"
#include "platform/paths/DosPathText.h"
#include "platform/system/EndProgram.h"
#include "services/MParse.h"
#include "services/QVUniqueUtils.h"
#include "services/QVUtilities.h"
#include "services/Utf8Chars.h"
#include "targets/ProcessAppTarget.h"
#include "targets/ProcessInstallTarget.h"
#include "targets/ProcessURL.h"
#include "targets/RebootSystem.h"
#include "targets/Waits.h"

namespace qv {

namespace {

// What the runners need of the program that the desktop opens a document with: whether the
// document's type has none, and its path, cleaned (empty when there is none).
struct Viewer {
    bool noAssociation{false};
    std::string programPath;
};

Viewer AssociatedProgram(const std::string& document) {
    const Result<std::string> found = FindAssociatedProgram(document);
    Viewer viewer;
    if (found)
        viewer.programPath = found.Value();
    else
        viewer.noAssociation = found.Failure().Number() == AssociationStatus::NoAssociation;
    CleanApiString(viewer.programPath);
    return viewer;
}

bool ProcessDocumentTarget(const LaunchContext& context, const std::string& targ) {
    std::string document, warning;
    if (!targ.empty()) {
        std::string delims = " ,";
        document = GetToken(targ, delims);
        warning = GetToken({}, delims);
    }
    const Viewer viewer = AssociatedProgram(document);
    if (viewer.noAssociation || !FileExists(document)) {
        context.host.ShowMessage(warning, ui::MessageButtons::Ok, ui::MessageIcon::Warning,
                                 DiscTitle);
        return true;
    }
    if (!OpenWithAssociation(document)) {
        context.ReportNoExecute(dos::ShownPath(viewer.programPath) + " (" + document + ")");
        context.host.SetMainWindowEnabled(true);
        return false;
    }
    return true;
}

bool HasViewer(const Viewer& viewer) {
    return !viewer.noAssociation && FileExists(viewer.programPath);
}

bool ProcessPdfTarget(const LaunchContext& context, const std::string& targ) {
    const StopRequest ending = [&] { return context.host.ProgramEnding(); };
    Viewer viewer = AssociatedProgram(targ);
    if (!HasViewer(viewer)) {
        const ui::MessageAnswer answer = context.host.ShowMessage(
            context.texts.AcrobatNotInstalledString, ui::MessageButtons::YesNo,
            ui::MessageIcon::Question, DiscTitle);
        if (answer == ui::MessageAnswer::Yes) {
            {
                MainWindowDisabled disabled(context.host);
                ShellAndWait(context.texts.AcrobatInstallPath, WindowShow::NormalFocus, ending);
            }
            if (ending())
                return false;
            viewer = AssociatedProgram(targ);
            if (!HasViewer(viewer))
                return false;
        } else {
            viewer.programPath.clear();
        }
    }
    // The viewer starts as the desktop starts it, through its whole desktop entry, with the
    // document as one file, and is waited for. After No there is no viewer: a document is
    // no program, so nothing starts. A viewer that cannot be started is no wait, which is
    // not reported.
    MainWindowDisabled disabled(context.host);
    if (!viewer.programPath.empty())
        if (const Result<int> pid = StartAssociatedApplication(targ, Reaping::ByCaller))
            WaitForProcess(pid.Value(), ending);
    return true;
}

// The longest REBOOT prompt that is asked: about what a Windows message box's prompt
// holds. A longer one could not be read whole before the question is answered, so it is
// the over-long target whatever its length (the tokenizer refuses those past its limit).
constexpr std::size_t MaxRebootPromptChars = 1024;

bool ProcessReboot(const LaunchContext& context, const std::string& targ) {
    std::string prompt;
    if (!targ.empty()) {
        std::string delims = ",";
        prompt = TrimBlanks(GetToken(targ, delims));
    }
    if (HasMoreCharsThan(prompt, MaxRebootPromptChars)) {
        context.ReportNoExecute(targ);
        return false;
    }
    prompt = ReplaceText(prompt, "CRLF", "\r\n");
    if (context.host.ShowMessage(prompt, ui::MessageButtons::YesNo, ui::MessageIcon::None,
                                 DiscTitle) != ui::MessageAnswer::Yes)
        return true;
    bool restarting = false;
    {
        // The menu repaints while the system is asked, and takes no click meanwhile.
        MainWindowDisabled disabled(context.host);
        restarting = RebootSystem(context.host);
    }
    if (restarting)
        EndProgramAtOnce();
    if (context.host.ProgramEnding())
        return false;
    context.host.ShowMessage(
        "Unable to reboot. Changes will not take effect until the system is restarted.",
        ui::MessageButtons::Ok, ui::MessageIcon::None, DiscTitle);
    return true;
}

bool ProcessAppWait(const LaunchContext& context, const std::string& targ) {
    MainWindowDisabled disabled(context.host);
    return ProcessAppWaitTarget(context, targ);
}

bool ProcessInstall(const LaunchContext& context, const std::string& targ) {
    MainWindowDisabled disabled(context.host);
    return ProcessInstallTarget(context, targ);
}

} // namespace

bool ProcessLaunchTarget(const LaunchContext& context, const std::string& targType,
                         const std::string& targ) {
    try {
        if (targType == "REBOOT")
            return ProcessReboot(context, targ);
        if (targType == "RWINSTALL")
            return ProcessInstall(context, targ);
        if (targType == "APPWAIT")
            return ProcessAppWait(context, targ);
        if (targType == "APP")
            return ProcessAppTarget(context, targ);
        if (targType == "URL")
            return ProcessURL(context, targ);
        if (targType == "APPASSO")
            return ProcessDocumentTarget(context, targ);
        if (targType == "PDF")
            return ProcessPdfTarget(context, targ);
    } catch (const Error&) {
        // A target text the tokenizer cannot take (longer than it reads): it cannot be
        // started.
        context.ReportNoExecute(targ);
        return false;
    }
    // Any other kind does nothing and counts as success, so a batch goes on with its next
    // line.
    return true;
}

} // namespace qv
