/*
 * Turns mouse events on the main window's controls into calls on the current screen's buttons. A
 * control is matched to its button by its tag at the moment of the event, so the handlers are
 * connected once and follow every change of CurrentScreen. Events on a control with no matching
 * button do nothing, while movement over the background restores the default tip.
 */
#include "shell/PointerRouting.h"

#include "platform/base/Error.h"
#include "screens/ActivateButton.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/QVGlobals.h"
#include "services/QVUtilities.h"
#include "shell/MainForm.h"

#include <memory>

namespace qv {

// Gives null when there is no current screen or its Buttons has no item under the control's tag.
// The keyboard routing uses the same lookup to decide which faces can take the focus.
std::shared_ptr<QVButton> ButtonOf(MainForm& form, const ui::Control& control) {
    QVForm* screen = form.Globals().CurrentScreen;
    if (!screen)
        return nullptr;
    const std::shared_ptr<QVButton>* found = LookupItem(screen->Buttons, control.tag());
    return found ? *found : nullptr;
}

namespace {

void ButtonMouseDown(MainForm& form, const ui::Control& c) {
    if (auto b = ButtonOf(form, c))
        b->Mouse_Down();
}

// The release does not look at the pointer's position: releasing off the button still
// activates it.
void ButtonMouseUp(MainForm& form, const ui::Control& c) {
    if (auto b = ButtonOf(form, c)) {
        // The button is released before it is activated, because activation may show another
        // screen, where the same tag can stand for another button or none.
        b->Mouse_Up();
        ActivateButton(form, c.tag());
    }
}

void ButtonMouseMove(MainForm& form, const ui::Control& c) {
    auto b = ButtonOf(form, c);
    if (!b)
        return;
    // CurrentScreen needs no test here: ButtonOf found a button, which it does only on a current
    // screen.
    form.Globals().CurrentScreen->MouseMove(b.get());
    form.TipsText.setText(std::string(b->TextToolTip()));
}

void BackgroundMouseMove(MainForm& form) {
    QVForm* screen = form.Globals().CurrentScreen;
    if (!screen)
        return;
    screen->MouseMove(nullptr);
    form.TipsText.setText(!screen->DefaultTextTip.empty() ? screen->DefaultTextTip
                                                          : form.TextToolTip);
}

template <typename T> void RouteButtonArray(MainForm& form, ui::ControlArray<T>& array) {
    // The element is picked by e.index when the event comes, so elements loaded into the array
    // later are routed too. The form and array are captured by reference and must outlive the
    // handler.
    array.onMouseDown = [&form, &array](const ui::MouseEvent& e) {
        ButtonMouseDown(form, array(e.index));
    };
    array.onMouseUp = [&form, &array](const ui::MouseEvent& e) {
        ButtonMouseUp(form, array(e.index));
    };
    array.onMouseMove = [&form, &array](const ui::MouseEvent& e) {
        ButtonMouseMove(form, array(e.index));
    };
    // All work is done on the release.
    array.onClick = [](const ui::MouseEvent&) {};
}

} // namespace

void ConnectPointerRouting(MainForm& form) {
    RouteButtonArray(form, form.UserButton);
    RouteButtonArray(form, form.UserButtonCap);
    RouteButtonArray(form, form.ControlButton);
    RouteButtonArray(form, form.ControlButtonCap);
    RouteButtonArray(form, form.URLButtonCap);

    ui::PictureBox& url = form.URLButton;
    url.onMouseDown = [&form, &url](const ui::MouseEvent&) { ButtonMouseDown(form, url); };
    url.onMouseUp = [&form, &url](const ui::MouseEvent&) { ButtonMouseUp(form, url); };
    url.onMouseMove = [&form, &url](const ui::MouseEvent&) { ButtonMouseMove(form, url); };
    url.onClick = [](const ui::MouseEvent&) {};

    auto background = [&form](const ui::MouseEvent&) { BackgroundMouseMove(form); };
    form.onMouseMove = background;
    form.GrFrame.onMouseMove = background;
    form.UButtonFrame.onMouseMove = background;
    form.CButtonFrame.onMouseMove = background;
    form.TipsText.onMouseMove = background;

    // The read-only tip pane never keeps the focus.
    form.TipsText.onGotFocus = [&form] {
        // An Error from the attempt is dropped, and the focus is then not passed on.
        try {
            form.UserButton(1).setFocus();
        } catch (const Error&) {
        }
    };
}

} // namespace qv
