/*
 * Builds the push button on a QPushButton. The impl creates the widget inside the container's
 * child host, and the constructor turns Qt's clicked signal into a left-button onClick event.
 */
#include "platform/ui/PushButton.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QPushButton>

namespace qv::ui {

namespace {

struct PushButtonImpl : ControlImpl {
    void applyText() override {
        // A button caption has no markup; '&' stays as written.
        QString s = QString::fromStdString(text);
        // Qt reads a single '&' as a shortcut mark, so "Save & Exit" is passed as "Save && Exit".
        s.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (widget)
            static_cast<QPushButton*>(widget.data())->setText(s);
    }
};

std::unique_ptr<ControlImpl> MakePushButtonImpl(Canvas& container) {
    auto impl = std::make_unique<PushButtonImpl>();
    impl->container = &container;
    impl->width = 1095;
    impl->height = 375;
    impl->ownsClick = false;
    impl->widget =
        new EventWidget<QPushButton, false>(*impl, detail::Access::impl(container).childHost());
    return impl;
}

} // namespace

PushButton::PushButton(Canvas& container) : Control(MakePushButtonImpl(container)) {
    auto* button = static_cast<QPushButton*>(impl().widget.data());
    QObject::connect(button, &QPushButton::clicked, [this] {
        // Looked up at each click, so the handler can be set or changed after construction.
        if (!onClick)
            return;
        MouseEvent e;
        e.index = index();
        e.button = MouseButton::Left;
        InvokeHandler([&] { onClick(e); });
    });
    button->show();
}

} // namespace qv::ui
