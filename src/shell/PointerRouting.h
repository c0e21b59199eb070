#pragma once

namespace qv {

class MainForm;

// Wires the pointer handlers of the main window: presses and releases on the faces and
// captions of buttons go to the button named by the control's tag in the current screen, a
// release activates it; every move updates the hover state, the pointer shape and the tip
// pane. An event from a control whose tag names no button of the current screen does
// nothing.
void ConnectPointerRouting(MainForm& form);

} // namespace qv
