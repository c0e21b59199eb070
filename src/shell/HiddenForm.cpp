/*
 * Passes focus and a close from the control menu on to the window in Parent, and does neither
 * while Parent is null.
 */
#include "shell/HiddenForm.h"

#include "platform/base/ProductTitles.h"
#include "platform/ui/Artwork.h"

namespace qv {

HiddenForm::HiddenForm()
    : ui::Window(ui::WindowStyle{.border = true, .taskBarEntry = true, .minMaxButtons = false}) {
    setCaption(DiscTitle);
    setIcon(ui::ProgramIcon());
    move(left(), top(), 1800, 600);
    onGotFocus = [this] { Form_GotFocus(); };
    onQueryUnload = [this](bool& cancel, int unloadMode) { Form_QueryUnload(cancel, unloadMode); };
}

void HiddenForm::Form_GotFocus() {
    try {
        if (Parent && Parent->visible() && Parent->enabled())
            Parent->setFocus();
    } catch (...) {
        // Focus that cannot be given is of no consequence.
    }
}

void HiddenForm::Form_QueryUnload(bool& /*cancel*/, int unloadMode) {
    // MainForm::Form_Unload closes this window as well, so a close is passed back to Parent only
    // when it came from the control menu.
    if (unloadMode == ui::UnloadMode::FromControlMenu && Parent)
        Parent->close();
}

} // namespace qv
