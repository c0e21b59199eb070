#include "platform/ui/PushButton.h"

#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QPushButton>

namespace qv::ui {

namespace {

struct PushButtonImpl : ControlImpl {
    std::string caption;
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
        if (!onClick)
            return;
        MouseEvent e;
        e.index = index();
        e.button = MouseButton::Left;
        InvokeHandler([&] { onClick(e); });
    });
    button->show();
}

PushButton::~PushButton() = default;

const std::string& PushButton::caption() const {
    return static_cast<PushButtonImpl&>(impl()).caption;
}

void PushButton::setCaption(const std::string& text) {
    auto& d = static_cast<PushButtonImpl&>(impl());
    if (text == d.caption)
        return;
    d.caption = text;
    // A button caption has no markup; '&' stays as written.
    QString s = QString::fromStdString(text);
    s.replace(QLatin1Char('&'), QStringLiteral("&&"));
    static_cast<QPushButton*>(d.widget.data())->setText(s);
}

} // namespace qv::ui
