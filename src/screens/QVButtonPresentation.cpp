// How a button binds itself to the controls the main window lends it, draws its two-layer
// caption and shows a press and a hover.
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"
#include "screens/QVButton.h"
#include "services/NumberText.h"
#include "services/QVUniqueUtils.h"

namespace qv {

namespace {
constexpr const char* PushType = "Button";
constexpr const char* RollOverType = "RollOver";
} // namespace

void QVButton::SetButton(ui::PictureBox& buttonPic) {
    m_button = &buttonPic;
    buttonPic.setTag(m_buttonPath);
    buttonPic.setToolTipText(m_toolTip);
}

void QVButton::Display(ui::PictureBox& buttonPic, ui::Label& capFront, ui::Label& capBack,
                       ui::PictureBox* upPic, ui::PictureBox* downPic) {
    m_capFront = &capFront;
    m_capBack = &capBack;
    SetButton(buttonPic);
    m_upPic = upPic;
    m_downPic = downPic;

    buttonPic.setScaleMode(ui::ScaleMode::Pixels);
    if (m_upPic)
        buttonPic.setPicture(m_upPic->image());

    // Measured before this button's own font is applied.
    const float free = static_cast<float>(buttonPic.scaleHeight() - capFront.height());
    m_capTop = RoundToInt16(free / 2.0f);
    m_capLeft = 0;

    if (!m_fontSpec.empty()) {
        ApplyFontSpec(capFront, m_fontSpec);
        ApplyFontSpec(capBack, m_fontSpec);
    }
    capBack.setTextColour(ui::Rgb(255, 255, 255));

    const double width = buttonPic.scaleWidth();
    capFront.move(m_capLeft, m_capTop, width, capFront.height());
    capBack.move(m_capLeft + 1, m_capTop + 1, width, capBack.height());

    capFront.setCaption(m_title);
    capBack.setCaption(m_title);
    capFront.setTag(m_buttonPath);
    capBack.setTag(m_buttonPath);
    capBack.setToolTipText(m_toolTip);
    capFront.setToolTipText(m_toolTip);
}

bool QVButton::Visible() const {
    return m_button && m_button->visible();
}

void QVButton::SetVisible(bool visible) {
    if (m_button)
        m_button->setVisible(visible);
    if (m_capFront)
        m_capFront->setVisible(visible);
    if (m_capBack)
        m_capBack->setVisible(visible);
}

void QVButton::SetEnabled(bool enabled) {
    if (m_button)
        m_button->setEnabled(enabled);
    if (m_capFront)
        m_capFront->setEnabled(enabled);
    // A disabled caption shows without its white back copy.
    if (m_capBack)
        m_capBack->setVisible(enabled);
}

void QVButton::Mouse_Down() {
    if (m_buttonType != PushType || !m_button)
        return;
    if (m_downPic)
        m_button->setPicture(m_downPic->image());
    // Relative to where the captions are now: two presses move them two pixels.
    if (m_capFront)
        m_capFront->move(m_capFront->left() + 1, m_capFront->top() + 1);
    if (m_capBack)
        m_capBack->move(m_capBack->left() + 1, m_capBack->top() + 1);
}

void QVButton::Mouse_Up() {
    if (m_buttonType != PushType || !m_button)
        return;
    if (m_upPic)
        m_button->setPicture(m_upPic->image());
    if (m_capFront)
        m_capFront->move(m_capLeft, m_capTop);
    if (m_capBack)
        m_capBack->move(m_capLeft + 1, m_capTop + 1);
}

void QVButton::Mouse_Move(bool overMe) {
    if (m_buttonType != RollOverType)
        return;
    // The underline goes on only on the way in; it is cleared on every move outside.
    if (overMe && !m_wasOver) {
        if (m_capFront)
            m_capFront->setFontUnderline(true);
        if (m_capBack)
            m_capBack->setFontUnderline(true);
    } else if (!overMe) {
        if (m_capFront)
            m_capFront->setFontUnderline(false);
        if (m_capBack)
            m_capBack->setFontUnderline(false);
    }
    m_wasOver = overMe;
}

bool QVButton::UnderMouse(double x, double y) const {
    if (!m_button)
        return false;
    const ui::PictureBox& b = *m_button;
    return b.left() <= x && x <= b.left() + b.width() && b.top() <= y && y <= b.top() + b.height();
}

} // namespace qv
