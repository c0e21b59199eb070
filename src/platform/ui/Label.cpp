/*
 * Holds the part of a label that is free of platform calls: a setter stores a changed value in the
 * control's state and then calls the apply hook that brings it to the screen.
 */
#include "platform/ui/Label.h"

#include "platform/ui/detail/ControlState.h"

namespace qv::ui {

Label::~Label() = default;

const std::string& Label::caption() const {
    return StateOf(*this).text;
}
void Label::setCaption(const std::string& text) {
    ControlState& d = StateOf(*this);
    // An equal value returns early and costs no update.
    if (text == d.text)
        return;
    d.text = text;
    d.applyText();
}

Alignment Label::alignment() const {
    return StateOf(*this).alignment;
}
void Label::setAlignment(Alignment a) {
    ControlState& d = StateOf(*this);
    if (a == d.alignment)
        return;
    d.alignment = a;
    d.applyAlignment();
}

bool Label::transparent() const {
    return StateOf(*this).transparent;
}
void Label::setTransparent(bool on) {
    ControlState& d = StateOf(*this);
    if (on == d.transparent)
        return;
    d.transparent = on;
    d.applyColours();
}

std::unique_ptr<Label> Label::createCopy() const {
    // The copy goes into the same container, so this label must have one.
    auto copy = std::make_unique<Label>(*container());
    copy->copyStateFrom(*this);
    copy->setAlignment(alignment());
    copy->setTransparent(transparent());
    copy->setCaption(caption());
    return copy;
}

} // namespace qv::ui
