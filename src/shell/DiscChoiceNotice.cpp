/*
 * Repeats a failed disc choice in a message box when standard error is not a terminal, and stays
 * silent when no display can be opened.
 */
#include "shell/DiscChoiceNotice.h"

#include "platform/base/ProductTitles.h"
#include "platform/system/Terminal.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"

namespace qv {

void ShowDiscChoiceNotice(const DiscChoiceFailure& failure, int& argc, char** argv) {
    if (StandardErrorIsTerminal())
        return;
    try {
        // The application must exist before the box is shown and lives until it closes.
        const ui::Application application(argc, argv);
        ui::ShowMessage(failure.notice.empty() ? failure.line : failure.notice,
                        ui::MessageButtons::Ok, ui::MessageIcon::Warning, ApplicationTitle);
    } catch (const ui::NoDisplayError&) {
        // The line on standard error is all there is.
    }
}

} // namespace qv
