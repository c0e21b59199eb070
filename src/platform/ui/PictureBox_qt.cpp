/*
 * Builds a picture control on Qt: its impl gets its widget and surface before the Canvas base
 * takes it over.
 */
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
    // Qt keeps a widget added to an already visible parent hidden until it is shown.
    impl().widget->show();
}

} // namespace qv::ui
