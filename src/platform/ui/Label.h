#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace qv::ui {

enum class Alignment { Left, Right, Centre };

// A text label. Its caption is plain text, never markup; it wraps at word boundaries within
// the label's width and starts at the top. Transparent by default: what lies behind shows.
class Label : public Control {
public:
    explicit Label(Canvas& container);
    ~Label() override;

    const std::string& caption() const;
    void setCaption(const std::string& text);
    Alignment alignment() const;
    void setAlignment(Alignment a);
    bool transparent() const;
    void setTransparent(bool on);

    std::unique_ptr<Label> createCopy() const;
};

} // namespace qv::ui
