#pragma once

namespace qv {

class MainForm;

// Wires the keyboard of the main window. The faces of the buttons on show take the focus
// in screen order (user buttons from the top, then Back, Help and Exit from the left, then
// the URL button): Tab and the Down and Right arrows move it on, Shift+Tab and the Up and
// Left arrows back, round the ends. Return and Space press the focused button and activate
// it on release, as a click does. Escape activates Back when Back is on show. Each face
// shows a focus mark in the colours of its bevel.
void ConnectKeyboardRouting(MainForm& form);

} // namespace qv
