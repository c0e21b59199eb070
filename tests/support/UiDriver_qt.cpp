/*
 * Drives a window with made-up Qt mouse and key events, each followed by a run of the event loop,
 * so that its effects have taken place when the call returns. Mouse events go through Send to the
 * native window, key events straight to a widget. The held buttons are kept between pointer calls.
 */
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace qv::test {

namespace {

Qt::MouseButton QtButton(Button b) {
    switch (b) {
    case Button::Right:
        return Qt::RightButton;
    case Button::Middle:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

// Shared by all windows of the process: a press without its release still shows as held in later
// events.
Qt::MouseButtons g_held;

// Sent to the QWindow, not the widget, so that Qt itself picks the child under the pointer or the
// one holding the press. The handle exists only once the native window has been made, so show the
// window first.
void Send(ui::Window& window, QEvent::Type type, int x, int y, Qt::MouseButton button) {
    QWidget* widget = ui::detail::Access::impl(window).widget;
    QWindow* handle = widget->windowHandle();
    const QPointF local(x, y);
    const QPointF global = widget->mapToGlobal(local.toPoint());
    QMouseEvent event(type, local, local, global, button, g_held, Qt::NoModifier);
    QApplication::sendEvent(handle, &event);
    QApplication::processEvents();
}

} // namespace

void PointerPress(ui::Window& window, int x, int y, Button button) {
    // Updated before sending, since Qt counts the button as held in its press event and no longer
    // in its release event.
    g_held |= QtButton(button);
    Send(window, QEvent::MouseButtonPress, x, y, QtButton(button));
}

void PointerRelease(ui::Window& window, int x, int y, Button button) {
    g_held &= ~QtButton(button);
    Send(window, QEvent::MouseButtonRelease, x, y, QtButton(button));
}

void PointerMove(ui::Window& window, int x, int y) {
    Send(window, QEvent::MouseMove, x, y, Qt::NoButton);
}

void KeyPress(ui::Window& window, TestKey key) {
    // Indexed by the value of TestKey, so the order must match its enumerators.
    static constexpr Qt::Key keys[] = {Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Return,
                                       Qt::Key_Space, Qt::Key_Escape,  Qt::Key_Up,
                                       Qt::Key_Down,  Qt::Key_Left,    Qt::Key_Right};
    QWidget* widget = ui::detail::Access::impl(window).widget;
    QWidget* focused = widget->focusWidget();
    // A hidden focus widget is passed over for the window's own widget.
    QWidget* target = focused && focused->isVisible() ? focused : widget;
    const Qt::Key code = keys[static_cast<int>(key)];
    const Qt::KeyboardModifiers shift =
        key == TestKey::BackTab ? Qt::ShiftModifier : Qt::NoModifier;
    for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, code, shift);
        QApplication::sendEvent(target, &event);
        QApplication::processEvents();
    }
}

void ShowAndWait(ui::Window& window) {
    window.show();
    QWidget* widget = ui::detail::Access::impl(window).widget;
    // Gives up silently after 100 rounds of at most 10 ms each.
    for (int i = 0; i < 100 && !widget->windowHandle()->isExposed(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
}

} // namespace qv::test
