// What a button does when it is activated: navigation through the screen history, the end
// of the program, or a target run by the launch code.
#include "screens/CObjStack.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "screens/ScreenWindow.h"

namespace qv {

std::string QVButton::Click(ScreenWindow& window) {
    QVGlobals& globals = window.Globals();
    QVForm* screen = globals.CurrentScreen;
    const std::string current = screen ? screen->ScreenPath() : std::string();

    if (TargetType() == "SCREEN") {
        globals.ScreenHistory.Push(current);
        return std::string(Target());
    }
    if (TargetType() == "EXIT") {
        window.CloseWindow();
        return {};
    }
    if (TargetType() == "BACK") {
        std::string previous;
        globals.ScreenHistory.Pop(previous);
        return previous;
    }
    if (TargetType() == "UNKNOWN")
        return current;
    if (TargetType() == "BATCH") {
        ProcessBatchTarget(window, std::string(Target()));
        return current;
    }
    ProcessLaunchTarget(window, TargetType(), std::string(Target()));
    return current;
}

} // namespace qv
