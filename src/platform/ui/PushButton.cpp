/*
 * Keeps the caption in the control's state; a changed text is stored first, since applyText takes
 * it from there.
 */
#include "platform/ui/PushButton.h"

#include "platform/ui/detail/ControlState.h"

namespace qv::ui {

PushButton::~PushButton() = default;

const std::string& PushButton::caption() const {
    return StateOf(*this).text;
}

void PushButton::setCaption(const std::string& text) {
    ControlState& d = StateOf(*this);
    if (text == d.text)
        return;
    d.text = text;
    d.applyText();
}

} // namespace qv::ui
