#include "platform/ui/Control.h"

#include "platform/base/Error.h"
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

// Positions of a control are in its container's units; a top-level window's in twips.
double ToContainerUnits(const Canvas* container, double twips) {
    return container && container->scaleMode() == ScaleMode::Pixels ? twips / TwipsPerPixel : twips;
}
double FromContainerUnits(const Canvas* container, double value) {
    return container && container->scaleMode() == ScaleMode::Pixels ? value * TwipsPerPixel : value;
}

Error InvalidPropertyValue() {
    return Error(380, "Invalid property value");
}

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

void ControlImpl::mouseEvent(QMouseEvent* event, bool press, bool release, bool move) {
    if (!self)
        return;
    MouseEvent e;
    e.index = index;
    e.button =
        move ? static_cast<MouseButton>(ButtonsOf(event->buttons())) : ButtonOf(event->button());
    e.shift = ShiftOf(event->modifiers());
    const QPointF pos = event->position() / windowZoom();
    if (isCanvas) {
        const auto* canvas = static_cast<const Canvas*>(self);
        e.x = canvas->fromPixels(pos.x());
        e.y = canvas->fromPixels(pos.y());
    } else {
        e.x = ToContainerUnits(container, pos.x() * TwipsPerPixel);
        e.y = ToContainerUnits(container, pos.y() * TwipsPerPixel);
    }
    Control& c = *self;
    if (press && c.onMouseDown)
        InvokeHandler([&] { c.onMouseDown(e); });
    if (release && c.onMouseUp)
        InvokeHandler([&] { c.onMouseUp(e); });
    if (move && c.onMouseMove)
        InvokeHandler([&] { c.onMouseMove(e); });
    if (release && ownsClick && e.button == MouseButton::Left && widget &&
        widget->rect().contains(event->position().toPoint()) && c.onClick)
        InvokeHandler([&] { c.onClick(e); });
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
    KeyEvent e;
    e.key = KeyOf(event->key());
    // Ctrl and Alt with a key are the desktop's or the toolkit's.
    if (!handler || e.key == Key::Other ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (!g_keyboardUsed) {
        g_keyboardUsed = true;
        if (QWidget* focused = QApplication::focusWidget())
            focused->update();
    }
    e.index = index;
    e.shift = ShiftOf(event->modifiers());
    if (event->key() == Qt::Key_Backtab)
        e.shift |= ShiftState::Shift;
    e.autoRepeat = event->isAutoRepeat();
    InvokeHandler([&] { handler(e); });
    return true;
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
    m_impl->self = this;
    m_impl->applyFont();
    m_impl->applyColours();
    m_impl->applyGeometry();
}

Control::~Control() = default;

double Control::left() const {
    return ToContainerUnits(m_impl->container, m_impl->left);
}
double Control::top() const {
    return ToContainerUnits(m_impl->container, m_impl->top);
}
double Control::width() const {
    return ToContainerUnits(m_impl->container, m_impl->width);
}
double Control::height() const {
    return ToContainerUnits(m_impl->container, m_impl->height);
}

void Control::setHeight(double v) {
    move(left(), top(), width(), v);
}
void Control::move(double l, double t) {
    move(l, t, width(), height());
}

void Control::move(double l, double t, double w, double h) {
    if (w < 0 || h < 0)
        throw InvalidPropertyValue();
    const Canvas* c = m_impl->container;
    const double nl = FromContainerUnits(c, l), nt = FromContainerUnits(c, t);
    const double nw = FromContainerUnits(c, w), nh = FromContainerUnits(c, h);
    if (nl == m_impl->left && nt == m_impl->top && nw == m_impl->width && nh == m_impl->height)
        return;
    m_impl->left = nl;
    m_impl->top = nt;
    m_impl->width = nw;
    m_impl->height = nh;
    m_impl->applyGeometry();
}

bool Control::visible() const {
    return m_impl->visible;
}
void Control::setVisible(bool on) {
    if (on == m_impl->visible)
        return;
    m_impl->visible = on;
    m_impl->applyVisible();
}

bool Control::enabled() const {
    return m_impl->enabled;
}
void Control::setEnabled(bool on) {
    if (on == m_impl->enabled)
        return;
    m_impl->enabled = on;
    if (m_impl->widget)
        m_impl->widget->setEnabled(on);
}

const std::string& Control::tag() const {
    return m_impl->tag;
}
void Control::setTag(const std::string& tag) {
    m_impl->tag = tag;
}

const std::string& Control::toolTipText() const {
    return m_impl->toolTip;
}
void Control::setToolTipText(const std::string& text) {
    if (text == m_impl->toolTip)
        return;
    m_impl->toolTip = text;
    if (m_impl->widget) {
        // Plain text, which the toolkit wraps only where it is wider than the screen. A tip
        // that the toolkit would take for markup is escaped instead, kept on its lines.
        const QString tip = QString::fromStdString(text);
        m_impl->widget->setToolTip(
            Qt::mightBeRichText(tip)
                ? tip.toHtmlEscaped().prepend(QStringLiteral("<p style='white-space:pre'>"))
                : tip);
        m_impl->widget->setAccessibleDescription(tip);
    }
}

Colour Control::backColour() const {
    return m_impl->back;
}
void Control::setBackColour(Colour c) {
    if (c == m_impl->back)
        return;
    m_impl->back = c;
    m_impl->applyColours();
}

int Control::index() const {
    return m_impl->index;
}
void Control::setIndex(int index) {
    m_impl->index = index;
}

Canvas* Control::container() const {
    return m_impl->container;
}

void Control::setContainer(Canvas& container) {
    if (static_cast<Control*>(&container) == this)
        throw InvalidArgumentError();
    if (&container == m_impl->container)
        return;
    m_impl->container = &container;
    if (m_impl->widget) {
        m_impl->widget->setParent(container.impl().childHost());
        m_impl->applyGeometry();
        m_impl->applyVisible();
        m_impl->widget->raise();
    }
}

void Control::bringToFront() {
    if (m_impl->widget)
        m_impl->widget->raise();
}

void Control::refresh() {
    if (m_impl->widget)
        m_impl->widget->update();
}

void Control::setFocus() {
    QWidget* w = m_impl->widget;
    if (!w || !m_impl->visible || !m_impl->enabled || !w->isVisible())
        throw InvalidArgumentError();
    if (!w->isWindow() && w->focusPolicy() == Qt::NoFocus)
        w->setFocusPolicy(Qt::TabFocus); // a click does not take the focus there
    if (w->isWindow()) {
        w->raise();
        w->activateWindow();
    }
    w->setFocus(Qt::OtherFocusReason);
}

bool Control::hasFocus() const {
    return m_impl->widget && m_impl->widget->hasFocus();
}

bool Control::tabStop() const {
    return m_impl->tabStop;
}
void Control::setTabStop(bool on) {
    m_impl->tabStop = on;
    if (QWidget* w = m_impl->widget)
        w->setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

AccessibleRole Control::accessibleRole() const {
    return m_impl->accessibleRole;
}
void Control::setAccessibleRole(AccessibleRole role) {
    m_impl->accessibleRole = role;
}

const std::string& Control::accessibleName() const {
    return m_impl->accessibleName;
}
void Control::setAccessibleName(const std::string& name) {
    if (name == m_impl->accessibleName)
        return;
    m_impl->accessibleName = name;
    if (QWidget* w = m_impl->widget) {
        w->setAccessibleName(QString::fromStdString(name));
        if (QAccessible::isActive()) {
            QAccessibleEvent changed(w, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
}

std::string Control::fontName() const {
    return m_impl->font.name;
}
void Control::setFontName(const std::string& name) {
    if (name.empty())
        throw InvalidPropertyValue();
    if (name == m_impl->font.name)
        return;
    m_impl->font.name = name;
    m_impl->applyFont();
}

double Control::fontSize() const {
    return m_impl->font.size;
}
void Control::setFontSize(double points) {
    if (!(points >= 1 && points <= 2048))
        throw InvalidPropertyValue();
    if (points == m_impl->font.size)
        return;
    m_impl->font.size = points;
    m_impl->applyFont();
}

namespace {
void SetFlag(ControlImpl& impl, bool FontRecord::*flag, bool on) {
    if (impl.font.*flag == on)
        return;
    impl.font.*flag = on;
    impl.applyFont();
}
} // namespace

bool Control::fontBold() const {
    return m_impl->font.bold;
}
void Control::setFontBold(bool on) {
    SetFlag(*m_impl, &FontRecord::bold, on);
}
bool Control::fontItalic() const {
    return m_impl->font.italic;
}
void Control::setFontItalic(bool on) {
    SetFlag(*m_impl, &FontRecord::italic, on);
}
bool Control::fontStrikethrough() const {
    return m_impl->font.strikethrough;
}
void Control::setFontStrikethrough(bool on) {
    SetFlag(*m_impl, &FontRecord::strikethrough, on);
}
bool Control::fontUnderline() const {
    return m_impl->font.underline;
}
void Control::setFontUnderline(bool on) {
    SetFlag(*m_impl, &FontRecord::underline, on);
}

Colour Control::textColour() const {
    return m_impl->fore;
}
void Control::setTextColour(Colour colour) {
    if (colour == m_impl->fore)
        return;
    m_impl->fore = colour;
    m_impl->applyColours();
}

void Control::copyStateFrom(const Control& model) {
    const ControlImpl& m = *model.m_impl;
    ControlImpl& d = *m_impl;
    d.left = m.left;
    d.top = m.top;
    d.width = m.width;
    d.height = m.height;
    d.enabled = m.enabled;
    d.tag = m.tag;
    d.accessibleRole = m.accessibleRole;
    d.hasFocusMark = m.hasFocusMark;
    d.focusMark = m.focusMark;
    d.fore = m.fore;
    d.back = m.back;
    d.font = m.font;
    d.scaleMode = m.scaleMode;
    d.visible = false;
    if (d.widget)
        d.widget->setEnabled(d.enabled);
    setTabStop(m.tabStop);
    setAccessibleName(m.accessibleName);
    setToolTipText(m.toolTip);
    d.applyFont();
    d.applyColours();
    d.applyGeometry();
    d.applyVisible();
}

} // namespace qv::ui
