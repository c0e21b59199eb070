#pragma once

#include "screens/CObjStack.h"
#include "services/DiscDiagnostics.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class QVButton;
class QVForm;

// The application-wide variables. Start-up owns the one object and hands it to the code
// that reads or writes it; each field starts empty. Start-up and the settings reader fill
// them, the screens and the layout read them.
struct QVGlobals {
    std::string OSVersionText;
    std::string ConfigPath;
    // The global standard buttons, indices 1 Back, 2 Help, 3 Exit (index 0 unused); each may
    // be empty. Buttons are shared by every screen that falls back to them.
    std::array<std::shared_ptr<QVButton>, 4> StdButtons;
    std::shared_ptr<QVButton> StdURLButton;
    int16_t UserButtonBottom{0};
    int16_t UserButtonSpacing{0};
    QVForm* CurrentScreen{nullptr}; // owned by the screen catalogue
    CObjStack ScreenHistory;
    // Where the loading code reports the problems of a disc that is checked, not started;
    // none at start-up, which stops at the first error. Not owned.
    DiscDiagnostics* Diagnostics{nullptr};

    // The family test of the NT-only keys (FirstScreenNT, TargetNT).
    bool IsNT() const { return OSVersionText.find("NT") != std::string::npos; }
};

} // namespace qv
