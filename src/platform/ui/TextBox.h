#pragma once

#include "platform/ui/Label.h"

#include <string>

namespace qv::ui {

// A multi-line, read-only text box with plain text and no scroll bars.
class TextBox : public Control {
public:
    explicit TextBox(Canvas& container);
    ~TextBox() override;

    const std::string& text() const;
    void setText(const std::string& text);
    bool border() const;
    void setBorder(bool on);
    Alignment alignment() const;
    void setAlignment(Alignment a);
};

} // namespace qv::ui
