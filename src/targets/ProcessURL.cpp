#include "targets/ProcessURL.h"

#include "platform/base/Error.h"
#include "platform/base/ProductTitles.h"
#include "platform/desktop/Association.h"
#include "platform/paths/DosPath.h"
#include "platform/process/ProcessStart.h"
#include "services/MParse.h"
#include "services/QVUniqueUtils.h"
#include "targets/TargetFields.h"

namespace qv {

namespace {

void Say(const LaunchContext& context, const std::string& text, ui::MessageIcon icon,
         const char* title) {
    context.host.ShowMessage(text, ui::MessageButtons::Ok, icon, title);
}

} // namespace

std::string BrowserProbePath() {
    return dos::ProgramFolder() + "\\dummy.htm";
}

bool ProcessURL(const LaunchContext& context, const std::string& targ) {
    std::string address;
    AssociationLookup browser;
    try {
        address = FirstWord(targ);
        // The browser takes the address as its argument: one that starts with '-' would be
        // read as an option.
        if (!address.empty() && address.front() == '-')
            throw InvalidArgumentError();
        // Only a program that takes web pages themselves is a browser: the text editor that
        // desktops also offer for them (as a kind of text) is not.
        browser = FindAssociatedProgram(BrowserProbePath(), TypeMatch::Exact);
    } catch (const Error&) {
        Say(context, "Illegal URL target (" + targ + ").", ui::MessageIcon::None, ApplicationTitle);
        return false;
    }
    CleanApiString(browser.programPath);

    if (browser.status == AssociationStatus::NoAssociation) {
        Say(context, "Unable to display URL. No internet browser available.",
            ui::MessageIcon::Warning, DiscTitle);
        return true;
    }
    try {
        // The address is one argument, exactly as written: no quoting that a quote inside
        // it could end.
        StartProgram(browser.programPath, {address}, Reaping::WhenDone);
    } catch (const Error&) {
        Say(context,
            "Unable to launch URL (" + address + ") with browser (" + browser.programPath + ").",
            ui::MessageIcon::None, ApplicationTitle);
        return false;
    }
    return true;
}

} // namespace qv
