#include "shell/KeyboardRouting.h"

#include "platform/base/Error.h"
#include "screens/ActivateButton.h"
#include "screens/QVButton.h"
#include "screens/QVGlobals.h"
#include "shell/MainForm.h"
#include "shell/PointerRouting.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qv {

namespace {

// The faces of the buttons on show, in screen order.
std::vector<ui::PictureBox*> FocusOrder(MainForm& form) {
    auto shown = [&form](ui::PictureBox& face) {
        return face.visible() && face.enabled() && ButtonOf(form, face) != nullptr;
    };
    std::vector<ui::PictureBox*> user;
    for (int i = 1; i <= form.UserButton.upperBound(); ++i)
        if (form.UserButton.exists(i) && shown(form.UserButton(i)))
            user.push_back(&form.UserButton(i));
    std::stable_sort(
        user.begin(), user.end(),
        [](const ui::PictureBox* a, const ui::PictureBox* b) { return a->top() < b->top(); });
    std::vector<ui::PictureBox*> standard;
    for (int i = 1; i <= 3; ++i)
        if (form.ControlButton.exists(i) && shown(form.ControlButton(i)))
            standard.push_back(&form.ControlButton(i));
    std::stable_sort(
        standard.begin(), standard.end(),
        [](const ui::PictureBox* a, const ui::PictureBox* b) { return a->left() < b->left(); });
    user.insert(user.end(), standard.begin(), standard.end());
    if (shown(form.URLButton))
        user.push_back(&form.URLButton);
    return user;
}

void FocusOn(ui::PictureBox& face) {
    try {
        face.setFocus();
    } catch (const Error&) {
        // The window is not on show yet: nothing takes the focus.
    }
}

// Moves the focus one button on (or back), from the face that has it, or to the first (or
// last) when none has.
void MoveFocus(MainForm& form, bool forward) {
    const std::vector<ui::PictureBox*> order = FocusOrder(form);
    if (order.empty())
        return;
    const auto focused =
        std::find_if(order.begin(), order.end(), [](auto* face) { return face->hasFocus(); });
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t next = forward ? 0 : n - 1;
    if (focused != order.end())
        next = ((focused - order.begin()) + (forward ? 1 : n - 1)) % n;
    FocusOn(*order[static_cast<std::size_t>(next)]);
}

// What the keyboard does on the main window: the key pressed on a button's face (none for
// the window itself), and the button held down by Return or Space until its release.
class Keyboard {
public:
    explicit Keyboard(MainForm& form) : m_form(form) {}

    void KeyDown(const ui::KeyEvent& e, ui::PictureBox* face) {
        switch (e.key) {
        case ui::Key::Tab:
            MoveFocus(m_form, (e.shift & ui::ShiftState::Shift) == 0);
            break;
        case ui::Key::Down:
        case ui::Key::Right:
            MoveFocus(m_form, true);
            break;
        case ui::Key::Up:
        case ui::Key::Left:
            MoveFocus(m_form, false);
            break;
        case ui::Key::Return:
        case ui::Key::Space:
            if (face && !e.autoRepeat && m_pressed.empty())
                if (auto b = ButtonOf(m_form, *face)) {
                    m_pressed = face->tag();
                    b->Mouse_Down();
                }
            break;
        case ui::Key::Escape:
            if (m_form.ControlButton.exists(1))
                Click(m_form.ControlButton(1));
            break;
        case ui::Key::Other:
            break;
        }
    }

    void KeyUp(const ui::KeyEvent& e, ui::PictureBox* face) {
        if ((e.key != ui::Key::Return && e.key != ui::Key::Space) || e.autoRepeat || !face ||
            m_pressed.empty() || face->tag() != m_pressed)
            return;
        m_pressed.clear();
        if (auto b = ButtonOf(m_form, *face))
            Activate(*face, *b);
    }

private:
    // Back by Escape: pressed and released at once, as a click.
    void Click(ui::PictureBox& face) {
        if (!face.visible())
            return;
        auto b = ButtonOf(m_form, face);
        if (!b)
            return;
        b->Mouse_Down();
        Activate(face, *b);
    }

    void Activate(ui::PictureBox& face, QVButton& button) {
        button.Mouse_Up();
        ActivateButton(m_form, face.tag());
        // The screen shown now may have hidden the face that had the focus.
        const std::vector<ui::PictureBox*> order = FocusOrder(m_form);
        if (!order.empty() &&
            std::none_of(order.begin(), order.end(), [](auto* f) { return f->hasFocus(); }))
            FocusOn(*order.front());
    }

    MainForm& m_form;
    std::string m_pressed;
};

// The focus mark inside the bevel of a face: dots in the colours of its lit and its shaded
// edge, one pixel inside the edge's width of 5.
ui::FocusMark BevelMark(const ui::PictureBox& upFace) {
    const int w = static_cast<int>(upFace.toPixels(upFace.scaleWidth()));
    const int h = static_cast<int>(upFace.toPixels(upFace.scaleHeight()));
    return {6, upFace.pixel(2, 2), upFace.pixel(std::max(0, w - 3), std::max(0, h - 3))};
}

template <typename Array>
void PrepareFaces(Array& faces, const ui::FocusMark& mark,
                  const std::shared_ptr<Keyboard>& keyboard) {
    for (int i = 0; i <= faces.upperBound(); ++i)
        if (faces.exists(i)) {
            faces(i).setTabStop(true);
            faces(i).setFocusMark(mark);
        }
    faces.onKeyDown = [keyboard, &faces](const ui::KeyEvent& e) {
        keyboard->KeyDown(e, &faces(e.index));
    };
    faces.onKeyUp = [keyboard, &faces](const ui::KeyEvent& e) {
        keyboard->KeyUp(e, &faces(e.index));
    };
}

} // namespace

void ConnectKeyboardRouting(MainForm& form) {
    auto keyboard = std::make_shared<Keyboard>(form);
    PrepareFaces(form.UserButton, BevelMark(form.UpPic), keyboard);
    PrepareFaces(form.ControlButton, BevelMark(form.UpCntlPic), keyboard);

    // The URL button is text alone, on any background: white and black dots.
    ui::PictureBox& url = form.URLButton;
    url.setTabStop(true);
    url.setFocusMark({0, ui::Rgb(255, 255, 255), ui::Rgb(0, 0, 0)});
    url.onKeyDown = [keyboard, &url](const ui::KeyEvent& e) { keyboard->KeyDown(e, &url); };
    url.onKeyUp = [keyboard, &url](const ui::KeyEvent& e) { keyboard->KeyUp(e, &url); };

    // Keys that reach the window: no face has the focus.
    form.onKeyDown = [keyboard](const ui::KeyEvent& e) { keyboard->KeyDown(e, nullptr); };
}

} // namespace qv
