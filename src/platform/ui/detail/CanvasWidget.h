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
        this->m_impl.beginPaint(p);
        if (p.deviceTransform().type() > QTransform::TxTranslate) {
            // Scaled: the whole canvas, which covers every device pixel it touches.
            this->m_impl.paintCanvas(p, QRect());
            this->m_impl.paintFocusMark(p);
            return;
        }
        // Rectangle by rectangle: under a plain rectangular clip the pixels are copied
        // straight, where the clip of a canvas with children would blend them span by span.
        const QRegion& region = e->region();
        if (region.rectCount() == 1) {
            this->m_impl.paintCanvas(p, region.boundingRect());
        } else {
            for (const QRect& r : region) {
                p.setClipRect(r);
                this->m_impl.paintCanvas(p, r);
            }
            p.setClipping(false);
        }
        this->m_impl.paintFocusMark(p);
    }
};

} // namespace qv::ui
