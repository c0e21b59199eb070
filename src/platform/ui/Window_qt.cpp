#include "platform/ui/Window.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/CanvasWidget.h"
#include "platform/ui/detail/WindowState.h"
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

struct WindowImpl : ControlImpl, WindowState {
    QEventLoop* modalLoop{nullptr};
    // Below 1 while the window is larger than the screen's work area: it is shown that much
    // smaller, all of it, and its controls with it. Its own pixels stay as they are.
    double zoom{1};
    double ownZoom() const override { return zoom; }
    // Whether the window's place or zoom changed.
    bool keepOnScreen();

    WindowState* windowState() override { return this; }
    void applyGeometry() override;
    void applyVisible() override;
    void applyText() override {
        if (widget)
            widget->setWindowTitle(QString::fromStdString(text));
    }
    void geometryChanged() override { NotifyWindowResized(*this); }

    void showNative() override;
    void hideNative() override {
        if (widget)
            widget->hide();
    }
    void closeNative() override {
        if (widget)
            widget->close();
    }
    void endModalLoop() override {
        if (modalLoop)
            modalLoop->quit();
    }
    bool isActiveNative() const override { return widget && widget->isActiveWindow(); }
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
    ApplyWindowVisible(*this);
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
    const WindowFit fit =
        FitInWorkArea(*this, area.left(), area.top(), area.width(), area.height(),
                      QGuiApplication::platformName() != QLatin1String("offscreen"));
    bool changed = false;
    if (fit.zoom != zoom) {
        zoom = fit.zoom;
        changed = true;
        // Every control of the window takes its place, size and font anew.
        for (QWidget* child : widget->findChildren<QWidget*>())
            if (auto* control = dynamic_cast<ControlWidget*>(child)) {
                control->controlImpl().applyGeometry();
                control->controlImpl().applyFont();
                control->controlImpl().flushFont();
            }
    }
    return MoveToFit(*this, fit) || changed;
}

// Font changes still queued take effect before the window is first painted.
void FlushQueuedFonts(QWidget* window) {
    if (auto* control = dynamic_cast<ControlWidget*>(window))
        control->controlImpl().flushFont();
    for (QWidget* child : window->findChildren<QWidget*>())
        if (auto* control = dynamic_cast<ControlWidget*>(child))
            control->controlImpl().flushFont();
}

void WindowImpl::showNative() {
    QWidget* w = widget;
    if (!w->isVisible())
        FlushQueuedFonts(w);
    if (!style.taskBarEntry)
        MarkSkipTaskbar(w);
    if (style.border)
        SetFrameHints(w, style);
    if (!w->isVisible() && keepOnScreen()) {
        if (!style.resizable)
            w->setFixedSize(shownGeometry().size());
        ControlImpl::applyGeometry();
    }
    w->show();
    if (!style.taskBarEntry)
        MarkSkipTaskbar(w);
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
    WindowCreated(*this);
}

bool PrimaryScreenPixels(int& left, int& top, int& width, int& height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect area = screen->geometry();
    left = area.left();
    top = area.top();
    width = area.width();
    height = area.height();
    return true;
}

void QuitEventLoopSoon() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

void Window::setIcon(const Picture& icon) {
    if (const QImage* image = ImageOf(icon))
        impl().widget->setWindowIcon(QIcon(QPixmap::fromImage(*image)));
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

} // namespace qv::ui
