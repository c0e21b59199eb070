#include "platform/ui/Label.h"

#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace qv::ui {

namespace {

struct LabelImpl : ControlImpl {
    std::string caption;
    Alignment alignment{Alignment::Left};
    bool transparent{true};

    QLabel* label() const { return static_cast<QLabel*>(widget.data()); }

    void applyColours() override {
        ControlImpl::applyColours();
        if (widget)
            widget->setAutoFillBackground(!transparent);
    }
    void applyAlignment() {
        Qt::Alignment a = Qt::AlignTop;
        a |= alignment == Alignment::Right    ? Qt::AlignRight
             : alignment == Alignment::Centre ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
        if (widget)
            label()->setAlignment(a);
    }
};

// A label's widget. Under a scale factor below 1, which the toolkit's own painting leaves
// out, it draws its text itself, as the toolkit does, at the factor.
class LabelWidget : public EventWidget<QLabel, true> {
public:
    using EventWidget::EventWidget;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (devicePixelRatio() >= 1) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter painter(this);
        ApplyScaleBelowOne(painter);
        style()->drawItemText(&painter, contentsRect(),
                              static_cast<int>(alignment()) |
                                  (wordWrap() ? static_cast<int>(Qt::TextWordWrap) : 0),
                              palette(), isEnabled(), text(), foregroundRole());
    }
};

LabelImpl& Of(const Control& c) {
    return static_cast<LabelImpl&>(detail::Access::impl(c));
}

std::unique_ptr<ControlImpl> MakeLabelImpl(Canvas& container) {
    auto impl = std::make_unique<LabelImpl>();
    impl->container = &container;
    impl->width = 1200;
    impl->height = 255;
    impl->back = SystemColour::ButtonFace;
    auto* w = new LabelWidget(*impl, detail::Access::impl(container).childHost());
    w->setTextFormat(Qt::PlainText);
    w->setWordWrap(true);
    w->setContentsMargins(0, 0, 0, 0);
    w->setMargin(0);
    w->setIndent(0);
    impl->widget = w;
    impl->applyAlignment();
    return impl;
}

} // namespace

Label::Label(Canvas& container) : Control(MakeLabelImpl(container)) {
    impl().widget->show();
}

Label::~Label() = default;

const std::string& Label::caption() const {
    return Of(*this).caption;
}
void Label::setCaption(const std::string& text) {
    LabelImpl& d = Of(*this);
    if (text == d.caption)
        return;
    d.caption = text;
    if (d.widget)
        d.label()->setText(QString::fromStdString(text));
}

Alignment Label::alignment() const {
    return Of(*this).alignment;
}
void Label::setAlignment(Alignment a) {
    LabelImpl& d = Of(*this);
    if (a == d.alignment)
        return;
    d.alignment = a;
    d.applyAlignment();
}

bool Label::transparent() const {
    return Of(*this).transparent;
}
void Label::setTransparent(bool on) {
    LabelImpl& d = Of(*this);
    if (on == d.transparent)
        return;
    d.transparent = on;
    d.applyColours();
}

std::unique_ptr<Label> Label::createCopy() const {
    auto copy = std::make_unique<Label>(*container());
    copy->copyStateFrom(*this);
    copy->setAlignment(alignment());
    copy->setTransparent(transparent());
    copy->setCaption(caption());
    return copy;
}

} // namespace qv::ui
