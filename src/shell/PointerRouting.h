#pragma once

#include <memory>

namespace qv {

class MainForm;
class QVButton;
namespace ui {
class Control;
} // namespace ui

// The button of the current screen that a control shows, found by the control's tag; none
// when the tag names no button of the current screen.
std::shared_ptr<QVButton> ButtonOf(MainForm& form, const ui::Control& control);

// Wires the pointer handlers of the main window: presses and releases on the faces and
// captions of buttons go to the button named by the control's tag in the current screen, a
// release activates it; every move updates the hover state, the pointer shape and the tip
// pane. An event from a control whose tag names no button of the current screen does
// nothing.
void ConnectPointerRouting(MainForm& form);

} // namespace qv
