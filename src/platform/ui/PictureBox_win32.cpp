/*
 * Builds a picture control on Win32: its impl gets its starting size, then joins the container,
 * before the Canvas base takes it.
 */
#include "platform/ui/PictureBox.h"
#include "platform/ui/win32/ControlImpl.h"

namespace qv::ui {

namespace {
std::unique_ptr<ControlImpl> MakePictureImpl(Canvas& container) {
    auto impl = std::make_unique<ControlImpl>();
    impl->isCanvas = true;
    impl->width = 1500;
    impl->height = 1500;
    impl->attachTo(container);
    return impl;
}
} // namespace

PictureBox::PictureBox(Canvas& container) : Canvas(MakePictureImpl(container)) {}

} // namespace qv::ui
