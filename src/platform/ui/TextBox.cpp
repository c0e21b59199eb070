#include "platform/ui/TextBox.h"

#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTextOption>

namespace qv::ui {

namespace {

struct TextBoxImpl : ControlImpl {
    std::string text;
    bool border{true};
    Alignment alignment{Alignment::Left};

    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget.data()); }

    void applyColours() override {
        if (!widget)
            return;
        QPalette p = widget->palette();
        p.setColor(QPalette::Text, MakeQColor(fore));
        p.setColor(QPalette::Base, MakeQColor(back));
        widget->setPalette(p);
    }
    void applyAlignment() {
        if (!widget)
            return;
        QTextOption option = edit()->document()->defaultTextOption();
        option.setAlignment(alignment == Alignment::Right    ? Qt::AlignRight
                            : alignment == Alignment::Centre ? Qt::AlignHCenter
                                                             : Qt::AlignLeft);
        edit()->document()->setDefaultTextOption(option);
    }
};

class TextBoxWidget : public EventWidget<QPlainTextEdit, false> {
public:
    using EventWidget::EventWidget;

protected:
    void focusInEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusInEvent(e);
        if (m_impl.self && m_impl.self->onGotFocus)
            InvokeHandler(m_impl.self->onGotFocus);
    }
};

TextBoxImpl& Of(const Control& c) {
    return static_cast<TextBoxImpl&>(detail::Access::impl(c));
}

std::unique_ptr<ControlImpl> MakeTextBoxImpl(Canvas& container) {
    auto impl = std::make_unique<TextBoxImpl>();
    impl->container = &container;
    impl->width = 1500;
    impl->height = 1000;
    impl->back = Rgb(255, 255, 255);
    auto* w = new TextBoxWidget(*impl, detail::Access::impl(container).childHost());
    w->setReadOnly(true);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    w->viewport()->setMouseTracking(true);
    w->setContextMenuPolicy(Qt::NoContextMenu);
    impl->widget = w;
    return impl;
}

} // namespace

TextBox::TextBox(Canvas& container) : Control(MakeTextBoxImpl(container)) {
    impl().widget->show();
}

TextBox::~TextBox() = default;

const std::string& TextBox::text() const {
    return Of(*this).text;
}
void TextBox::setText(const std::string& text) {
    TextBoxImpl& d = Of(*this);
    if (text == d.text)
        return;
    d.text = text;
    if (d.widget) {
        QString s = QString::fromStdString(text);
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        d.edit()->setPlainText(s);
        d.applyAlignment();
    }
}

bool TextBox::border() const {
    return Of(*this).border;
}
void TextBox::setBorder(bool on) {
    TextBoxImpl& d = Of(*this);
    d.border = on;
    if (d.widget)
        d.edit()->setFrameStyle(on ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

Alignment TextBox::alignment() const {
    return Of(*this).alignment;
}
void TextBox::setAlignment(Alignment a) {
    TextBoxImpl& d = Of(*this);
    d.alignment = a;
    d.applyAlignment();
}

} // namespace qv::ui
