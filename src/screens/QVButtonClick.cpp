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

    if (m_targetType == "SCREEN") {
        globals.ScreenHistory.Push(current);
        return m_target;
    }
    if (m_targetType == "EXIT") {
        window.CloseWindow();
        return {};
    }
    if (m_targetType == "BACK") {
        std::string previous;
        globals.ScreenHistory.Pop(previous);
        return previous;
    }
    if (m_targetType == "UNKNOWN")
        return current;
    if (m_targetType == "BATCH") {
        ProcessBatchTarget(window, m_target);
        return current;
    }
    ProcessLaunchTarget(window, m_targetType, m_target);
    return current;
}

} // namespace qv
