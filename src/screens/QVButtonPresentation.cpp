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

QVButton::Controls& QVButton::Shown() {
    if (!m_controls)
        m_controls = std::make_unique<Controls>();
    return *m_controls;
}

void QVButton::SetButton(ui::PictureBox& buttonPic) {
    Shown().button = &buttonPic;
    buttonPic.setTag(std::string(ButtonPath()));
    buttonPic.setToolTipText(std::string(ToolTip()));
}

void QVButton::Display(ui::PictureBox& buttonPic, ui::Label& capFront, ui::Label& capBack,
                       ui::PictureBox* upPic, ui::PictureBox* downPic) {
    Controls& shown = Shown();
    shown.capFront = &capFront;
    shown.capBack = &capBack;
    SetButton(buttonPic);
    shown.upPic = upPic;
    shown.downPic = downPic;

    buttonPic.setScaleMode(ui::ScaleMode::Pixels);
    if (UpPic())
        buttonPic.setPicture(UpPic()->image());

    // Measured before this button's own font is applied.
    const float free = static_cast<float>(buttonPic.scaleHeight() - capFront.height());
    m_capTop = RoundToInt16(free / 2.0f);
    m_capLeft = 0;

    if (m_fontSpec) {
        ApplyFontSpec(capFront, *m_fontSpec);
        ApplyFontSpec(capBack, *m_fontSpec);
    }
    capBack.setTextColour(ui::Rgb(255, 255, 255));

    const double width = buttonPic.scaleWidth();
    capFront.move(m_capLeft, m_capTop, width, capFront.height());
    capBack.move(m_capLeft + 1, m_capTop + 1, width, capBack.height());

    const std::string title(Title());
    const std::string path(ButtonPath());
    const std::string toolTip(ToolTip());
    capFront.setCaption(title);
    capBack.setCaption(title);
    capFront.setTag(path);
    capBack.setTag(path);
    capBack.setToolTipText(toolTip);
    capFront.setToolTipText(toolTip);
    // A screen reader finds one push button, named by its caption, described by its tip.
    buttonPic.setAccessibleRole(ui::AccessibleRole::PushButton);
    buttonPic.setAccessibleName(title);
}

bool QVButton::Visible() const {
    return Button() && Button()->visible();
}

void QVButton::SetVisible(bool visible) {
    if (Button())
        Button()->setVisible(visible);
    if (CapFront())
        CapFront()->setVisible(visible);
    if (CapBack())
        CapBack()->setVisible(visible);
}

void QVButton::SetEnabled(bool enabled) {
    if (Button())
        Button()->setEnabled(enabled);
    if (CapFront())
        CapFront()->setEnabled(enabled);
    // A disabled caption shows without its white back copy.
    if (CapBack())
        CapBack()->setVisible(enabled);
}

void QVButton::Mouse_Down() {
    if (*m_buttonType != PushType || !Button())
        return;
    if (DownPic())
        Button()->setPicture(DownPic()->image());
    // Relative to where the captions are now: two presses move them two pixels.
    if (CapFront())
        CapFront()->move(CapFront()->left() + 1, CapFront()->top() + 1);
    if (CapBack())
        CapBack()->move(CapBack()->left() + 1, CapBack()->top() + 1);
}

void QVButton::Mouse_Up() {
    if (*m_buttonType != PushType || !Button())
        return;
    if (UpPic())
        Button()->setPicture(UpPic()->image());
    if (CapFront())
        CapFront()->move(m_capLeft, m_capTop);
    if (CapBack())
        CapBack()->move(m_capLeft + 1, m_capTop + 1);
}

void QVButton::Mouse_Move(bool overMe) {
    if (*m_buttonType != RollOverType)
        return;
    // The underline goes on only on the way in; it is cleared on every move outside.
    if (overMe && !m_wasOver) {
        if (CapFront())
            CapFront()->setFontUnderline(true);
        if (CapBack())
            CapBack()->setFontUnderline(true);
    } else if (!overMe) {
        if (CapFront())
            CapFront()->setFontUnderline(false);
        if (CapBack())
            CapBack()->setFontUnderline(false);
    }
    m_wasOver = overMe;
}

bool QVButton::UnderMouse(double x, double y) const {
    if (!Button())
        return false;
    const ui::PictureBox& b = *Button();
    return b.left() <= x && x <= b.left() + b.width() && b.top() <= y && y <= b.top() + b.height();
}

} // namespace qv
