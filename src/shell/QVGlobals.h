#pragma once

#include "screens/CObjStack.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class QVButton;
class QVForm;

// The application-wide variables. Each starts empty; start-up and the settings reader fill
// them, the screens and the layout read them.
namespace QVGlobals {

inline std::string OSVersionText;
inline std::string ConfigPath;
// The global standard buttons, indices 1 Back, 2 Help, 3 Exit (index 0 unused); each may be
// empty. Buttons are shared by every screen that falls back to them.
inline std::array<std::shared_ptr<QVButton>, 4> StdButtons;
inline std::shared_ptr<QVButton> StdURLButton;
inline int16_t UserButtonBottom = 0;
inline int16_t UserButtonSpacing = 0;
inline QVForm* CurrentScreen = nullptr;          // owned by the screen catalogue
inline std::unique_ptr<CObjStack> ScreenHistory; // created on first use

// Back to the empty state (tests load several configurations in one process).
void Reset();

} // namespace QVGlobals
} // namespace qv
