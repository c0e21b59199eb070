/*
 * Runs the program's event handlers, counts how deep they nest, and ends the event loop when one
 * throws a std::exception.
 */
#include "platform/ui/detail/Handlers.h"

#include "platform/base/Error.h"
#include "platform/base/ProductTitles.h"
#include "platform/ui/Events.h"
#include "platform/ui/MessageBox.h"

namespace qv::ui {

namespace {
bool g_endedByError = false;
// Handlers run on the user-interface thread only.
int g_runningHandlers = 0;
} // namespace

bool EndedByUnhandledError() {
    return g_endedByError;
}

void ReportUnhandledError(const std::exception& error) {
    // Set before the message is shown, as events can arrive while it is open; InvokeHandler then
    // drops their handlers.
    g_endedByError = true;
    ShowMessage(RunTimeErrorText(error), MessageButtons::Ok, MessageIcon::Error, ApplicationTitle);
    // The program ends: no window stays behind.
    EndEventLoopAfterError();
}

void InvokeHandler(const std::function<void()>& handler) {
    if (!handler)
        return;
    if (g_endedByError)
        return;
    // Stands outside the try block, so the count drops on every exit but still includes the
    // handler while its error is reported.
    struct Running {
        Running() { ++g_runningHandlers; }
        ~Running() { --g_runningHandlers; }
    } running;
    try {
        handler();
    } catch (const std::exception& e) {
        ReportUnhandledError(e);
    }
}

int RunningHandlerCount() {
    return g_runningHandlers;
}

} // namespace qv::ui
