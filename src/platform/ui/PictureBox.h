#pragma once

#include "platform/ui/Canvas.h"

#include <memory>

namespace qv::ui {

// A picture control without border. With autoSize it takes the size of each picture it is
// given.
class PictureBox : public Canvas {
public:
    explicit PictureBox(Canvas& container);
    ~PictureBox() override;

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

    // A hidden copy in the template's present state, for control arrays.
    std::unique_ptr<PictureBox> createCopy() const;

private:
    bool m_autoSize{false};
};

} // namespace qv::ui
