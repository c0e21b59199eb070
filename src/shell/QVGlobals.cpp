/*
 * Returns the shared application state to its starting values.
 */
#include "shell/QVGlobals.h"

#include "screens/CObjStack.h"
#include "screens/QVButton.h"

namespace qv::QVGlobals {

void Reset() {
    OSVersionText.clear();
    ConfigPath.clear();
    for (auto& button : StdButtons)
        button.reset();
    StdURLButton.reset();
    UserButtonBottom = 0;
    UserButtonSpacing = 0;
    // Only the pointer is cleared: the screen belongs to the catalogue.
    CurrentScreen = nullptr;
    ScreenHistory.reset();
}

} // namespace qv::QVGlobals
