#pragma once

#include "platform/ui/Window.h"

namespace qv {

// The window of the program's task-bar entry: an ordinary window with the caption
// "Kestrane CDROM" and the program icon. Activating it focuses the main window; closing it
// closes the main window. Start-up never maps it: window managers pull a window kept off
// the screen onto it, so the main window carries the entry itself.
class HiddenForm : public ui::Window {
public:
    HiddenForm();

    ui::Window* Parent{nullptr};

    void Form_GotFocus();
    void Form_QueryUnload(bool& cancel, int unloadMode);
};

} // namespace qv
