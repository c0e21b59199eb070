#include "platform/ui/TextBox.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/Accessibility.h"
#include "platform/ui/detail/ControlImpl.h"
#include "platform/ui/detail/TextPaneWidget.h"

#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

namespace qv::ui {

namespace detail {

TextPaneWidget::TextPaneWidget(ControlImpl& impl, QWidget* parent)
    : EventWidget<QFrame, true>(impl, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The pane paints every pixel of itself: what lies behind it is not painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, PaintsEveryPixel());
}

void TextPaneWidget::setShownText(QString text) {
    if (text == m_text)
        return;
    const QString before = std::exchange(m_text, std::move(text));
    // Only the text changes: the frame keeps its pixels (drawing it is most of a repaint).
    update(contentsRect());
    AnnounceTextChange(this, before, m_text);
}

void TextPaneWidget::setTextAlignment(Qt::Alignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update(contentsRect());
}

void TextPaneWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // In the widget's own pixels: a zoomed window gives the pane a smaller font instead.
    ApplyScaleBelowOne(painter);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // The frame is drawn when its pixels are asked for (a scaled pane draws it inside).
    if (!painter.worldTransform().isIdentity() || !contentsRect().contains(event->rect()))
        drawFrame(&painter);
    painter.setPen(palette().color(QPalette::Text));
    const QRect area = contentsRect().adjusted(TextMargin, TextMargin, -TextMargin, -TextMargin);
    // Lines wrap at word boundaries; what does not fit below is cut off, with no scrolling.
    painter.drawText(area, static_cast<int>(m_alignment | Qt::AlignTop | Qt::TextWordWrap), m_text);
}

void TextPaneWidget::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    if (m_impl.self && m_impl.self->onGotFocus)
        InvokeHandler(m_impl.self->onGotFocus);
}

} // namespace detail

namespace {

QFrame::Shape FrameOf(bool border) {
    return border ? QFrame::StyledPanel : QFrame::NoFrame;
}

Qt::Alignment QtAlignmentOf(Alignment a) {
    return a == Alignment::Right    ? Qt::AlignRight
           : a == Alignment::Centre ? Qt::AlignHCenter
                                    : Qt::AlignLeft;
}

struct TextBoxImpl : ControlImpl {
    detail::TextPaneWidget* pane() const {
        return static_cast<detail::TextPaneWidget*>(widget.data());
    }

    void applyColours() override {
        if (!widget)
            return;
        QPalette p = widget->palette();
        p.setColor(QPalette::Text, MakeQColor(fore));
        p.setColor(QPalette::Base, MakeQColor(back));
        widget->setPalette(p);
    }
    void applyText() override {
        if (!widget)
            return;
        QString s = QString::fromStdString(text);
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        pane()->setShownText(std::move(s));
    }
    void applyBorder() override {
        if (widget)
            pane()->setFrameStyle(FrameOf(border) | QFrame::Sunken);
    }
    void applyAlignment() override {
        if (widget)
            pane()->setTextAlignment(QtAlignmentOf(alignment));
    }
};

std::unique_ptr<ControlImpl> MakeTextBoxImpl(Canvas& container) {
    auto impl = std::make_unique<TextBoxImpl>();
    impl->container = &container;
    impl->width = 1500;
    impl->height = 1000;
    impl->back = Rgb(255, 255, 255);
    auto* pane = new detail::TextPaneWidget(*impl, detail::Access::impl(container).childHost());
    pane->setFrameStyle(FrameOf(true) | QFrame::Sunken);
    impl->widget = pane;
    return impl;
}

} // namespace

TextBox::TextBox(Canvas& container) : Control(MakeTextBoxImpl(container)) {
    impl().widget->show();
}

} // namespace qv::ui
