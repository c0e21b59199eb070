#include "shell/DiscChoiceNotice.h"

#include "platform/base/ProductTitles.h"
#include "platform/system/Terminal.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"

namespace qv {

void ShowDiscChoiceNotice(const DiscChoice& choice, int& argc, char** argv) {
    if (StandardErrorIsTerminal())
        return;
    try {
        const ui::Application application(argc, argv);
        ui::ShowMessage(choice.notice.empty() ? choice.error : choice.notice,
                        ui::MessageButtons::Ok, ui::MessageIcon::Warning, ApplicationTitle);
    } catch (const ui::NoDisplayError&) {
        // The line on standard error is all there is.
    }
}

} // namespace qv
