/*
 * Puts the name of what could not be started into the screen's ErrNoExecute text and shows it
 * through the host.
 */
#include "targets/LaunchHost.h"

#include "platform/base/ProductTitles.h"
#include "services/QVUtilities.h"

namespace qv {

std::string LaunchTexts::NoExecuteText(const std::string& what) const {
    return ReplaceText(ErrNoExecute, "%%1", what);
}

void LaunchContext::ReportNoExecute(const std::string& what) const {
    host.ShowMessage(texts.NoExecuteText(what), ui::MessageButtons::Ok, ui::MessageIcon::Error,
                     DiscTitle);
}

} // namespace qv
