// What a button does when it is activated: navigation through the screen history, the end
// of the program, or a target run by the launch code.
#include "screens/CObjStack.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "shell/MainForm.h"
#include "shell/QVGlobals.h"

namespace qv {

namespace {

CObjStack& ScreenHistory() {
    if (!QVGlobals::ScreenHistory)
        QVGlobals::ScreenHistory = std::make_unique<CObjStack>();
    return *QVGlobals::ScreenHistory;
}

} // namespace

std::string QVButton::Click() {
    QVForm* screen = QVGlobals::CurrentScreen;
    const std::string current = screen ? screen->ScreenPath() : std::string();

    if (m_targetType == "SCREEN") {
        ScreenHistory().Push(current);
        return m_target;
    }
    if (m_targetType == "EXIT") {
        if (screen && screen->DisplayWindow())
            screen->DisplayWindow()->close();
        return {};
    }
    if (m_targetType == "BACK") {
        std::string previous;
        ScreenHistory().Pop(previous);
        return previous;
    }
    if (m_targetType == "UNKNOWN")
        return current;
    if (m_targetType == "BATCH") {
        ProcessBatchTarget(m_target);
        return current;
    }
    ProcessLaunchTarget(m_targetType, m_target);
    return current;
}

} // namespace qv
