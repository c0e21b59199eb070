#include "platform/ui/PictureBox.h"

#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/CanvasWidget.h"

namespace qv::ui {

namespace {
std::unique_ptr<ControlImpl> MakePictureImpl(Canvas& container) {
    auto impl = std::make_unique<ControlImpl>();
    impl->isCanvas = true;
    impl->container = &container;
    impl->width = 1500;
    impl->height = 1500;
    impl->widget = new CanvasWidget<QWidget>(*impl, detail::Access::impl(container).childHost());
    impl->widget->setAttribute(Qt::WA_OpaquePaintEvent, PaintsEveryPixel());
    impl->resizeSurface();
    return impl;
}
} // namespace

PictureBox::PictureBox(Canvas& container) : Canvas(MakePictureImpl(container)) {
    impl().widget->show();
}

PictureBox::~PictureBox() = default;

void PictureBox::setAutoSize(bool on) {
    m_autoSize = on;
    if (on && !picture().isNull())
        setPicture(picture());
}

void Canvas::setPicture(const Picture& picture) {
    ControlImpl& d = impl();
    d.picture = picture;
    if (auto* box = dynamic_cast<PictureBox*>(this); box && box->autoSize() && !picture.isNull()) {
        const double w = picture.width() * TwipsPerPixel, h = picture.height() * TwipsPerPixel;
        if (w != d.width || h != d.height) {
            d.width = w;
            d.height = h;
            d.applyGeometry();
        }
    }
    d.redrawSurface();
}

std::unique_ptr<PictureBox> PictureBox::createCopy() const {
    auto copy = std::make_unique<PictureBox>(*container());
    copy->copyStateFrom(*this);
    copy->m_autoSize = m_autoSize;
    copy->setPicture(picture());
    return copy;
}

} // namespace qv::ui
