#pragma once

// The widget of a text box: a frame that paints its plain text itself. A new text costs no
// layout until the pane is next painted, so a pointer move that changes the tip stays cheap.
#include "platform/ui/detail/ControlImpl.h"

#include <QFrame>
#include <QString>

namespace qv::ui::detail {

class TextPaneWidget : public EventWidget<QFrame, true> {
public:
    // The space between the frame and the text, as the platform's text boxes keep it.
    static constexpr int TextMargin = 4;

    TextPaneWidget(ControlImpl& impl, QWidget* parent);

    const QString& shownText() const { return m_text; }
    void setShownText(QString text);
    void setTextAlignment(Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString m_text;
    Qt::Alignment m_alignment{Qt::AlignLeft};
};

} // namespace qv::ui::detail
