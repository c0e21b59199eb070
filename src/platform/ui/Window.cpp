#include "platform/ui/Window.h"

#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/CanvasWidget.h"
#include "platform/ui/detail/X11Support.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace qv::ui {

namespace {

int g_openWindows = 0;

struct WindowImpl : ControlImpl {
    WindowStyle style;
    std::string caption;
    bool open{false};
    bool closing{false};
    bool closingFromCode{false};
    QEventLoop* modalLoop{nullptr};
    bool inResize{false};
    double lastWidth{0};
    double lastHeight{0};
    // Below 1 while the window is larger than the screen's work area: it is shown that much
    // smaller, all of it, and its controls with it. Its own pixels stay as they are.
    double zoom{1};
    double ownZoom() const override { return zoom; }

    void applyGeometry() override;
    void applyVisible() override;
    // Whether the window's place or zoom changed.
    bool keepOnScreen();
    void geometryChanged() override;
};

WindowImpl& Of(const Window& w) {
    return static_cast<WindowImpl&>(detail::Access::impl(w));
}

class WindowWidget : public CanvasWidget<QWidget> {
public:
    using CanvasWidget::CanvasWidget;
    Window* window() const { return static_cast<Window*>(m_impl.self); }

protected:
    void closeEvent(QCloseEvent* e) override {
        auto& d = static_cast<WindowImpl&>(m_impl);
        if (d.closingFromCode || !d.self) {
            e->accept();
            return;
        }
        // Closed by the user or the window manager.
        if (d.closing || !detail::Access::runCloseQuery(*window(), UnloadMode::FromControlMenu)) {
            e->ignore();
            return;
        }
        e->accept();
        detail::Access::finishClose(*window());
    }
    void changeEvent(QEvent* e) override {
        CanvasWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_impl.self &&
            m_impl.self->onGotFocus)
            InvokeHandler(m_impl.self->onGotFocus);
    }
};

void WindowImpl::applyVisible() {
    if (!self)
        return;
    auto* window = static_cast<Window*>(self);
    if (visible)
        window->show();
    else
        window->hide();
}

void WindowImpl::applyGeometry() {
    if (widget && widget->isVisible())
        keepOnScreen();
    // A window the user may not resize keeps the size the program gives it: the window
    // manager is told its smallest and largest size are that size.
    if (widget && !style.resizable)
        widget->setFixedSize(shownGeometry().size());
    ControlImpl::applyGeometry();
}

// A window on show lies inside the screen's work area: a borderless window cannot be moved
// by the user, and one that reaches past the screen's edge hides what lies there. One larger
// than the area is shown smaller, to fit (the offscreen platform's windows, drawn in memory
// for pictures of them, keep their size).
bool WindowImpl::keepOnScreen() {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || pixelWidth() == 0 || pixelHeight() == 0)
        return false;
    const QRect area = screen->availableGeometry();
    double fit = 1;
    if ((pixelWidth() > area.width() || pixelHeight() > area.height()) &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        fit = std::min(static_cast<double>(area.width()) / pixelWidth(),
                       static_cast<double>(area.height()) / pixelHeight());
    bool changed = false;
    if (fit != zoom) {
        zoom = fit;
        changed = true;
        // Every control of the window takes its place, size and font anew.
        for (QWidget* child : widget->findChildren<QWidget*>())
            if (auto* control = dynamic_cast<ControlWidget*>(child)) {
                control->controlImpl().applyGeometry();
                control->controlImpl().applyFont();
                control->controlImpl().flushFont();
            }
    }
    const QSize shown = shownGeometry().size();
    const int x = TwipsToPixels(left), y = TwipsToPixels(top);
    const int keptX = std::max(area.left(), std::min(x, area.right() + 1 - shown.width()));
    const int keptY = std::max(area.top(), std::min(y, area.bottom() + 1 - shown.height()));
    if (keptX != x) {
        left = keptX * TwipsPerPixel;
        changed = true;
    }
    if (keptY != y) {
        top = keptY * TwipsPerPixel;
        changed = true;
    }
    return changed;
}

void WindowImpl::geometryChanged() {
    if (!self || inResize || (width == lastWidth && height == lastHeight))
        return;
    lastWidth = width;
    lastHeight = height;
    auto* window = static_cast<Window*>(self);
    if (!window->onResize)
        return;
    inResize = true;
    InvokeHandler(window->onResize);
    inResize = false;
}

// Font changes still queued take effect before the window is first painted.
void FlushQueuedFonts(QWidget* window) {
    if (auto* control = dynamic_cast<ControlWidget*>(window))
        control->controlImpl().flushFont();
    for (QWidget* child : window->findChildren<QWidget*>())
        if (auto* control = dynamic_cast<ControlWidget*>(child))
            control->controlImpl().flushFont();
}

void QuitWhenNoWindowIsLeft() {
    if (g_openWindows == 0)
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

std::unique_ptr<ControlImpl> MakeWindowImpl(const WindowStyle& style) {
    auto impl = std::make_unique<WindowImpl>();
    impl->style = style;
    impl->isCanvas = true;
    impl->visible = false;
    impl->open = true; // loaded from creation until closed
    impl->width = 4800;
    impl->height = 3600;
    impl->lastWidth = impl->width;
    impl->lastHeight = impl->height;
    auto* w = new WindowWidget(*impl, nullptr);
    Qt::WindowFlags flags = Qt::Window;
    if (!style.border) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style.systemMenu)
            flags |= Qt::WindowSystemMenuHint;
        if (style.minMaxButtons)
            flags |= Qt::WindowMinMaxButtonsHint;
        if (style.closeButton)
            flags |= Qt::WindowCloseButtonHint;
    }
    w->setWindowFlags(flags);
    w->setAttribute(Qt::WA_OpaquePaintEvent, PaintsEveryPixel());
    w->setAttribute(Qt::WA_QuitOnClose, false);
    impl->widget = w;
    impl->resizeSurface();
    return impl;
}

} // namespace

Window::Window(WindowStyle style) : Canvas(MakeWindowImpl(style)) {
    ++g_openWindows;
    centreOnScreen();
}

Window::~Window() {
    WindowImpl& d = Of(*this);
    if (d.open) {
        d.open = false;
        --g_openWindows;
    }
    if (d.modalLoop)
        d.modalLoop->quit();
    d.self = nullptr;
}

const std::string& Window::caption() const {
    return Of(*this).caption;
}
void Window::setCaption(const std::string& text) {
    WindowImpl& d = Of(*this);
    if (text == d.caption)
        return;
    d.caption = text;
    d.widget->setWindowTitle(QString::fromStdString(text));
}

void Window::setIcon(const Picture& icon) {
    if (const QImage* image = ImageOf(icon))
        impl().widget->setWindowIcon(QIcon(QPixmap::fromImage(*image)));
}

void Window::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move((area.width() * TwipsPerPixel - width()) / 2 + area.left() * TwipsPerPixel,
         (area.height() * TwipsPerPixel - height()) / 2 + area.top() * TwipsPerPixel);
}

void Window::show() {
    WindowImpl& d = Of(*this);
    if (!d.open) {
        d.open = true;
        ++g_openWindows;
    }
    d.visible = true;
    QWidget* w = d.widget;
    if (!w->isVisible())
        FlushQueuedFonts(w);
    if (!d.style.taskBarEntry)
        MarkSkipTaskbar(w);
    if (d.style.border)
        SetFrameHints(w, d.style);
    if (!w->isVisible() && d.keepOnScreen()) {
        if (!d.style.resizable)
            w->setFixedSize(d.shownGeometry().size());
        d.ControlImpl::applyGeometry();
    }
    w->show();
    if (!d.style.taskBarEntry)
        MarkSkipTaskbar(w);
}

void Window::showModal() {
    WindowImpl& d = Of(*this);
    d.widget->setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    d.modalLoop = &loop;
    loop.exec();
    d.modalLoop = nullptr;
    if (d.widget)
        d.widget->setWindowModality(Qt::NonModal);
}

void Window::hide() {
    WindowImpl& d = Of(*this);
    d.visible = false;
    d.widget->hide();
}

void Window::close() {
    WindowImpl& d = Of(*this);
    if (!d.open || d.closing)
        return;
    if (!runCloseQuery(UnloadMode::FromCode))
        return;
    finishClose();
}

bool Window::isOpen() const {
    return Of(*this).open;
}
bool Window::isActive() const {
    return impl().widget && impl().widget->isActiveWindow();
}

bool Window::runCloseQuery(int unloadMode) {
    bool cancel = false;
    if (onQueryUnload)
        InvokeHandler([&] { onQueryUnload(cancel, unloadMode); });
    return !cancel;
}

void Window::finishClose() {
    WindowImpl& d = Of(*this);
    if (!d.open || d.closing)
        return;
    d.closing = true;
    if (onUnload)
        InvokeHandler(onUnload);
    d.closingFromCode = true;
    d.widget->close();
    d.closingFromCode = false;
    d.visible = false;
    d.open = false;
    d.closing = false;
    --g_openWindows;
    if (d.modalLoop)
        d.modalLoop->quit();
    QuitWhenNoWindowIsLeft();
}

int Window::OpenWindowCount() {
    return g_openWindows;
}

} // namespace qv::ui
