/*
 * Switching auto-size on hands the present picture to setPicture again; a copy receives the
 * general state, then the flag, then the picture.
 */
#include "platform/ui/PictureBox.h"

namespace qv::ui {

PictureBox::~PictureBox() = default;

void PictureBox::setAutoSize(bool on) {
    m_autoSize = on;
    if (on && !picture().isNull())
        setPicture(picture());
}

std::unique_ptr<PictureBox> PictureBox::createCopy() const {
    auto copy = std::make_unique<PictureBox>(*container());
    copy->copyStateFrom(*this);
    copy->m_autoSize = m_autoSize;
    copy->setPicture(picture());
    return copy;
}

} // namespace qv::ui
