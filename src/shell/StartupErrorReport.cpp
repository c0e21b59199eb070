/*
 * Words the error that ends start-up and shows it before closing both windows.
 */
#include "shell/StartupErrorReport.h"

#include "platform/base/ProductTitles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

namespace qv {

std::string StartupErrorText(const Error& error) {
    // No blank precedes the bracket: "Path not found" with number 76 gives "Path not found(76)."
    // on the first line.
    return error.Description() + "(" + std::to_string(error.Number()) + ").\r\n" +
           "Quorvel execution terminated.";
}

void ReportStartupError(const Error& error, ui::Window& waitDialog, ui::Window& mainWindow) {
    ui::ShowMessage(StartupErrorText(error), ui::MessageButtons::Ok, ui::MessageIcon::Error,
                    DiscTitle);
    waitDialog.close();
    mainWindow.close();
}

} // namespace qv
