#include "targets/ProcessURL.h"

#include "platform/base/Error.h"
#include "platform/base/ProductTitles.h"
#include "platform/desktop/Association.h"
#include "platform/paths/DosPath.h"
#include "platform/paths/DosPathText.h"
#include "services/MParse.h"
#include "services/QVUniqueUtils.h"
#include "targets/TargetFields.h"

#include <optional>

namespace qv {

namespace {

void Say(const LaunchContext& context, const std::string& text, ui::MessageIcon icon,
         const char* title) {
    context.host.ShowMessage(text, ui::MessageButtons::Ok, icon, title);
}

// The address of a URL target, its first field; nothing when the tokenizer cannot read it
// or when it starts with '-': the browser takes the address as its argument, where it
// would be read as an option.
std::optional<std::string> AddressOf(const std::string& targ) {
    std::string address;
    try {
        address = FirstWord(targ);
    } catch (const Error&) {
        return std::nullopt;
    }
    if (!address.empty() && address.front() == '-')
        return std::nullopt;
    return address;
}

} // namespace

std::string BrowserProbePath() {
    return dos::ProgramFolder() + "\\dummy.htm";
}

bool ProcessURL(const LaunchContext& context, const std::string& targ) {
    const std::optional<std::string> address = AddressOf(targ);
    if (!address) {
        Say(context, "Illegal URL target (" + targ + ").", ui::MessageIcon::None, ApplicationTitle);
        return false;
    }
    // Only a program that takes web pages themselves is a browser: the text editor that
    // desktops also offer for them (as a kind of text) is not.
    const Result<std::string> browser = FindAssociatedProgram(BrowserProbePath(), TypeMatch::Exact);
    if (!browser && browser.Failure().Number() == AssociationStatus::NoAssociation) {
        Say(context, "Unable to display URL. No internet browser available.",
            ui::MessageIcon::Warning, DiscTitle);
        return true;
    }
    // Any other failure leaves no browser to name.
    std::string program = browser ? browser.Value() : std::string();
    CleanApiString(program);
    // The browser starts as the desktop starts it, through its whole desktop entry (a
    // wrapper included), with the address as its one argument, exactly as written: no
    // quoting that a quote inside it could end.
    if (!StartAssociatedApplicationWith(BrowserProbePath(), *address, TypeMatch::Exact,
                                        Reaping::WhenDone)) {
        Say(context,
            "Unable to launch URL (" + *address + ") with browser (" + dos::ShownPath(program) +
                ").",
            ui::MessageIcon::None, ApplicationTitle);
        return false;
    }
    return true;
}

} // namespace qv
