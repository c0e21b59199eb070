#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Window.h"

#include <memory>

namespace qv::ui::detail {

// The window layer's way into the parts of its classes that no other layer may use: the
// toolkit object behind a control, a picture's pixels, a window's close steps.
struct Access {
    static ControlImpl& impl(const Control& control) { return control.impl(); }
    static void setIndex(Control& control, int index) { control.setIndex(index); }

    static bool runCloseQuery(Window& window, int unloadMode) {
        return window.runCloseQuery(unloadMode);
    }
    static void finishClose(Window& window) { window.finishClose(); }

    static Picture makePicture(std::shared_ptr<PictureData> data) {
        return Picture(std::move(data));
    }
    static const PictureData* data(const Picture& picture) { return picture.data(); }
    static PictureData* mutableData(Picture& picture) { return picture.mutableData(); }
};

} // namespace qv::ui::detail
