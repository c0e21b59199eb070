#include "platform/ui/Control.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QTextDocument>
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

Key KeyOf(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Return;
    case Qt::Key_Space:
        return Key::Space;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Right:
        return Key::Right;
    case Qt::Key_Down:
        return Key::Down;
    default:
        return Key::Other;
    }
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
    if (!widget)
        return;
    const double zoom = windowZoom();
    if (zoom == 1) {
        widget->setFont(MakeQFont(font));
        return;
    }
    FontRecord shown = font;
    shown.size = std::max(1.0, font.size * zoom);
    widget->setFont(MakeQFont(shown));
}

double ControlImpl::windowZoom() const {
    const ControlImpl* top = this;
    while (top->container)
        top = &detail::Access::impl(*top->container);
    return top->ownZoom();
}

QRect ControlImpl::shownGeometry() const {
    const int x = TwipsToPixels(left), y = TwipsToPixels(top);
    const int w = pixelWidth(), h = pixelHeight();
    const double zoom = windowZoom();
    if (zoom == 1)
        return {x, y, w, h};
    if (!container) // a window: on the screen where it is, smaller
        return {x, y, std::max(1, RoundEven(w * zoom)), std::max(1, RoundEven(h * zoom))};
    const int x0 = RoundEven(x * zoom), y0 = RoundEven(y * zoom);
    return {x0, y0, RoundEven((x + w) * zoom) - x0, RoundEven((y + h) * zoom) - y0};
}

void ApplyScaleBelowOne(QPainter& painter) {
    const qreal ratio = painter.device()->devicePixelRatio();
    if (ratio >= 1)
        return;
    // The toolkit places the widget at its unscaled offset: the offset is scaled too.
    const QTransform t = painter.deviceTransform();
    painter.setWorldTransform(
        QTransform(ratio, 0, 0, ratio, -t.dx() * (1 - ratio), -t.dy() * (1 - ratio)));
}

void ControlImpl::beginPaint(QPainter& painter) const {
    ApplyScaleBelowOne(painter);
    const double zoom = windowZoom();
    if (zoom != 1)
        painter.scale(zoom, zoom);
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
    widget->setGeometry(shownGeometry());
    // The persistent image follows the control's own size, whatever resized the widget
    // already (a window that may not be resized has its fixed size set first), so that a
    // canvas never paints less than it covers.
    if (isCanvas)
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
    // Plain text, which the toolkit wraps only where it is wider than the screen. A tip
    // that the toolkit would take for markup is escaped instead, kept on its lines.
    const QString tip = QString::fromStdString(toolTip);
    widget->setToolTip(Qt::mightBeRichText(tip) ? tip.toHtmlEscaped().prepend(
                                                      QStringLiteral("<p style='white-space:pre'>"))
                                                : tip);
    widget->setAccessibleDescription(tip);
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
    if (!w->isWindow() && w->focusPolicy() == Qt::NoFocus)
        w->setFocusPolicy(Qt::TabFocus); // a click does not take the focus there
    if (w->isWindow()) {
        w->raise();
        w->activateWindow();
    }
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

bool ControlImpl::hasFocusNow() const {
    return widget && widget->hasFocus();
}

void ControlImpl::applyTabStop() {
    if (widget)
        widget->setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

void ControlImpl::applyAccessibleName() {
    QWidget* w = widget;
    if (!w)
        return;
    w->setAccessibleName(QString::fromStdString(accessibleName));
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(w, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void ControlImpl::mouseEvent(QMouseEvent* event, bool press, bool release, bool move) {
    const PointerAction action = press     ? PointerAction::Press
                                 : release ? PointerAction::Release
                                           : PointerAction::Move;
    const int button =
        move ? ButtonsOf(event->buttons()) : static_cast<int>(ButtonOf(event->button()));
    const QPointF pos = event->position() / windowZoom();
    const bool inside = widget && widget->rect().contains(event->position().toPoint());
    DeliverPointerEvent(*this, action, button, ShiftOf(event->modifiers()), pos.x(), pos.y(),
                        inside);
}

namespace {
// Focus marks show from the first key the program handles on, as the platform the program
// was written for hides them while only the mouse is used.
bool g_keyboardUsed = false;
} // namespace

bool ControlImpl::keyEvent(QKeyEvent* event) {
    if (!self)
        return false;
    const bool press = event->type() == QEvent::KeyPress;
    const auto& handler = press ? self->onKeyDown : self->onKeyUp;
    const Key key = KeyOf(event->key());
    // Ctrl and Alt with a key are the desktop's or the toolkit's.
    if (!handler || key == Key::Other ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (!g_keyboardUsed) {
        g_keyboardUsed = true;
        if (QWidget* focused = QApplication::focusWidget())
            focused->update();
    }
    int shift = ShiftOf(event->modifiers());
    if (event->key() == Qt::Key_Backtab)
        shift |= ShiftState::Shift;
    return DeliverKeyEvent(*this, press, key, shift, event->isAutoRepeat());
}

void ControlImpl::paintFocusMark(QPainter& painter) const {
    if (!hasFocusMark || !g_keyboardUsed || !widget || !widget->hasFocus())
        return;
    const int inset = focusMark.inset;
    const QRect r =
        QRect(0, 0, pixelWidth(), pixelHeight()).adjusted(inset, inset, -inset - 1, -inset - 1);
    if (r.width() < 1 || r.height() < 1)
        return;
    // Dots of one pixel, every other one in the second colour, all round the rectangle.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(MakeQColor(focusMark.first), 0);
    painter.setPen(pen);
    painter.drawRect(r);
    pen.setColor(MakeQColor(focusMark.second));
    pen.setDashPattern({1, 1});
    painter.setPen(pen);
    painter.drawRect(r);
    painter.restore();
}

Control::Control(std::unique_ptr<ControlImpl> impl) : m_impl(std::move(impl)) {
    ControlCreated(*this);
}

Control::~Control() = default;

ControlState& StateOf(const Control& control) {
    return detail::Access::impl(control);
}

} // namespace qv::ui
