#include "platform/ui/Control.h"

#include "platform/base/Error.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QApplication>
#include <QPalette>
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

void ControlImpl::mouseEvent(QMouseEvent* event, bool press, bool release, bool move) {
    if (!self)
        return;
    MouseEvent e;
    e.index = index;
    e.button =
        move ? static_cast<MouseButton>(ButtonsOf(event->buttons())) : ButtonOf(event->button());
    e.shift = ShiftOf(event->modifiers());
    const QPointF pos = event->position();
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
        widget->rect().contains(pos.toPoint()) && c.onClick)
        InvokeHandler([&] { c.onClick(e); });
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
        // Plain text: a tip that looks like markup is shown as its characters.
        QString tip = QString::fromStdString(text);
        m_impl->widget->setToolTip(
            tip.isEmpty() ? tip : tip.toHtmlEscaped().prepend("<p style='white-space:pre-wrap'>"));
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
    w->setFocusPolicy(Qt::StrongFocus);
    if (w->isWindow()) {
        w->raise();
        w->activateWindow();
    }
    w->setFocus(Qt::OtherFocusReason);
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
    d.fore = m.fore;
    d.back = m.back;
    d.font = m.font;
    d.scaleMode = m.scaleMode;
    d.visible = false;
    if (d.widget)
        d.widget->setEnabled(d.enabled);
    setToolTipText(m.toolTip);
    d.applyFont();
    d.applyColours();
    d.applyGeometry();
    d.applyVisible();
}

} // namespace qv::ui
