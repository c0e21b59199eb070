#pragma once

#include "platform/ui/Window.h"

namespace qv {

// The program's task-bar entry: an ordinary window with the caption "Kestrane CDROM" and
// the program icon, kept off the screen. Activating it focuses the main window; closing it
// closes the main window.
class HiddenForm : public ui::Window {
public:
    HiddenForm();

    ui::Window* Parent{nullptr};

    void Form_GotFocus();
    void Form_QueryUnload(bool& cancel, int unloadMode);
};

} // namespace qv
