#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Anything whose font and text colour a font spec sets: labels, text boxes, pictures, the
// window. A setter may refuse a value by throwing qv::Error. Colours are 0x00BBGGRR.
class FontProperties {
public:
    virtual ~FontProperties() = default;

    virtual std::string fontName() const = 0;
    virtual void setFontName(const std::string& name) = 0;
    virtual double fontSize() const = 0;
    virtual void setFontSize(double points) = 0;
    virtual bool fontBold() const = 0;
    virtual void setFontBold(bool on) = 0;
    virtual bool fontItalic() const = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual bool fontStrikethrough() const = 0;
    virtual void setFontStrikethrough(bool on) = 0;
    virtual bool fontUnderline() const = 0;
    virtual void setFontUnderline(bool on) = 0;
    virtual int32_t textColour() const = 0;
    virtual void setTextColour(int32_t colour) = 0;
};

} // namespace qv
