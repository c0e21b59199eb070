/*
 * Getters read the control's shared state; setters store the new value there first and then call
 * the matching apply function, which works from that state. Only setText skips the call when
 * nothing changed.
 */
#include "platform/ui/TextBox.h"

#include "platform/ui/detail/ControlState.h"

namespace qv::ui {

TextBox::~TextBox() = default;

const std::string& TextBox::text() const {
    return StateOf(*this).text;
}
void TextBox::setText(const std::string& text) {
    ControlState& d = StateOf(*this);
    if (text == d.text)
        return;
    d.text = text;
    d.applyText();
}

bool TextBox::border() const {
    return StateOf(*this).border;
}
void TextBox::setBorder(bool on) {
    ControlState& d = StateOf(*this);
    d.border = on;
    d.applyBorder();
}

Alignment TextBox::alignment() const {
    return StateOf(*this).alignment;
}
void TextBox::setAlignment(Alignment a) {
    ControlState& d = StateOf(*this);
    d.alignment = a;
    d.applyAlignment();
}

} // namespace qv::ui
