#pragma once

#include "platform/ui/Control.h"

#include <string>

namespace qv::ui {

// A push button; `onClick` runs when it is clicked or pressed with the keyboard.
class PushButton : public Control {
public:
    explicit PushButton(Canvas& container);
    ~PushButton() override;

    const std::string& caption() const;
    void setCaption(const std::string& text);
};

} // namespace qv::ui
