#include "platform/ui/Control.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>

namespace qv::ui {

namespace {

MouseButton ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return MouseButton::None;
    }
}

int ButtonsOf(Qt::MouseButtons b) {
    int bits = 0;
    if (b & Qt::LeftButton)
        bits |= static_cast<int>(MouseButton::Left);
    if (b & Qt::RightButton)
        bits |= static_cast<int>(MouseButton::Right);
    if (b & Qt::MiddleButton)
        bits |= static_cast<int>(MouseButton::Middle);
    return bits;
}

int ShiftOf(Qt::KeyboardModifiers m) {
    int bits = 0;
    if (m & Qt::ShiftModifier)
        bits |= ShiftState::Shift;
    if (m & Qt::ControlModifier)
        bits |= ShiftState::Ctrl;
    if (m & Qt::AltModifier)
        bits |= ShiftState::Alt;
    return bits;
}

} // namespace

ControlImpl::~ControlImpl() {
    delete widget.data();
}

void SendMoveToControlUnderPointer(QWidget* released, const QPointF& globalPos) {
    // Once the release has been handled: the handler may change what lies under the pointer.
    QTimer::singleShot(0, released, [globalPos] {
        QWidget* under = QApplication::widgetAt(globalPos.toPoint());
        // The text box shows its text in a viewport of its own.
        auto* target = dynamic_cast<ControlWidget*>(under);
        if (!target && under)
            target = dynamic_cast<ControlWidget*>(under->parentWidget());
        if (!target || !target->controlImpl().widget)
            return;
        QWidget* w = target->controlImpl().widget;
        const QPointF local = w->mapFromGlobal(globalPos);
        QMouseEvent move(QEvent::MouseMove, local, local, globalPos, Qt::NoButton, Qt::NoButton,
                         QApplication::keyboardModifiers());
        target->controlImpl().mouseEvent(&move, false, false, true);
    });
}

void ControlImpl::applyFont() {
    if (!widget || fontQueued)
        return;
    // Name, size and style usually change one after the other, and each font the widget takes
    // is looked up and laid out: it takes the last one, once, before it is next painted.
    fontQueued = true;
    QMetaObject::invokeMethod(
        widget, [this] { flushFont(); }, Qt::QueuedConnection);
}

void ControlImpl::flushFont() {
    if (!fontQueued)
        return;
    fontQueued = false;
    if (widget)
        widget->setFont(MakeQFont(font));
}

void ControlImpl::applyColours() {
    if (!widget)
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, MakeQColor(fore));
    p.setColor(QPalette::Window, MakeQColor(back));
    widget->setPalette(p);
}

void ControlImpl::applyGeometry() {
    if (!widget)
        return;
    const QSize before = widget->size();
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), pixelWidth(), pixelHeight());
    if (isCanvas && widget->size() != before)
        resizeSurface();
    geometryChanged();
}

void ControlImpl::applyVisible() {
    if (widget)
        widget->setVisible(visible);
}

void ControlImpl::applyEnabled() {
    if (widget)
        widget->setEnabled(enabled);
}

void ControlImpl::applyToolTip() {
    if (!widget)
        return;
    // Plain text: a tip that looks like markup is shown as its characters.
    QString tip = QString::fromStdString(toolTip);
    widget->setToolTip(
        tip.isEmpty() ? tip : tip.toHtmlEscaped().prepend("<p style='white-space:pre-wrap'>"));
}

void ControlImpl::applyContainer() {
    if (!widget)
        return;
    widget->setParent(detail::Access::impl(*container).childHost());
    applyGeometry();
    applyVisible();
    widget->raise();
}

void ControlImpl::bringToFront() {
    if (widget)
        widget->raise();
}

void ControlImpl::refresh() {
    if (widget)
        widget->update();
}

bool ControlImpl::takeFocus() {
    QWidget* w = widget;
    if (!w || !w->isVisible())
        return false;
    w->setFocusPolicy(Qt::StrongFocus);
    if (w->isWindow()) {
        w->raise();
        w->activateWindow();
    }
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

void ControlImpl::mouseEvent(QMouseEvent* event, bool press, bool release, bool move) {
    const PointerAction action = press     ? PointerAction::Press
                                 : release ? PointerAction::Release
                                           : PointerAction::Move;
    const int button =
        move ? ButtonsOf(event->buttons()) : static_cast<int>(ButtonOf(event->button()));
    const QPointF pos = event->position();
    const bool inside = widget && widget->rect().contains(pos.toPoint());
    DeliverPointerEvent(*this, action, button, ShiftOf(event->modifiers()), pos.x(), pos.y(),
                        inside);
}

Control::Control(std::unique_ptr<ControlImpl> impl) : m_impl(std::move(impl)) {
    ControlCreated(*this);
}

Control::~Control() = default;

ControlState& StateOf(const Control& control) {
    return detail::Access::impl(control);
}

} // namespace qv::ui
