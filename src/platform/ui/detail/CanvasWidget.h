#pragma once

#include "platform/ui/detail/ControlImpl.h"

#include <QPaintEvent>
#include <QPainter>

namespace qv::ui {

// Shows a canvas's persistent image.
template <typename Base> class CanvasWidget : public EventWidget<Base, true> {
public:
    using EventWidget<Base, true>::EventWidget;

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        const QImage& s = this->m_impl.surface;
        if (s.isNull())
            p.fillRect(e->rect(), MakeQColor(this->m_impl.back));
        else
            p.drawImage(e->rect().topLeft(), s, e->rect());
    }
};

} // namespace qv::ui
