/*
 * Shows a label through a QLabel. MakeLabelImpl creates the state first and then the widget, which
 * is built with a reference to it. Later changes reach the widget through the overridden apply
 * functions, which touch it only while it exists.
 */
#include "platform/ui/Label.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace qv::ui {

namespace {

struct LabelImpl : ControlImpl {
    // The cast holds because MakeLabelImpl puts a LabelWidget in widget.
    QLabel* label() const { return static_cast<QLabel*>(widget.data()); }

    void applyColours() override {
        ControlImpl::applyColours();
        if (widget)
            widget->setAutoFillBackground(!transparent);
    }
    void applyText() override {
        if (widget)
            label()->setText(QString::fromStdString(text));
    }
    void applyAlignment() override {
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
        // At a ratio of 1 or 1.5 QLabel paints itself; at 0.75 the code below draws the text.
        if (devicePixelRatio() >= 1) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter painter(this);
        ApplyScaleBelowOne(painter);
        // The style takes alignment and wrapping as one set of flags.
        style()->drawItemText(&painter, contentsRect(),
                              static_cast<int>(alignment()) |
                                  (wordWrap() ? static_cast<int>(Qt::TextWordWrap) : 0),
                              palette(), isEnabled(), text(), foregroundRole());
    }
};

std::unique_ptr<ControlImpl> MakeLabelImpl(Canvas& container) {
    auto impl = std::make_unique<LabelImpl>();
    impl->container = &container;
    impl->width = 1200;
    impl->height = 255;
    impl->back = SystemColour::ButtonFace;
    auto* w = new LabelWidget(*impl, detail::Access::impl(container).childHost());
    // In QLabel's default format a caption that looks like HTML would be drawn as markup.
    w->setTextFormat(Qt::PlainText);
    w->setWordWrap(true);
    w->setContentsMargins(0, 0, 0, 0);
    w->setMargin(0);
    w->setIndent(0);
    impl->widget = w;
    // Must follow the assignment of widget, without which it has no effect.
    impl->applyAlignment();
    return impl;
}

} // namespace

Label::Label(Canvas& container) : Control(MakeLabelImpl(container)) {
    // Qt keeps a child hidden when it is added to a parent already on the screen, until it is
    // shown.
    impl().widget->show();
}

} // namespace qv::ui
