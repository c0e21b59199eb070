#pragma once

#include "platform/ui/FontProperties.h"
#include "platform/ui/Units.h"

#include <functional>
#include <memory>
#include <string>

namespace qv::ui {

template <typename T> class ControlArray;
namespace detail {
struct Access;
} // namespace detail

class Canvas;
struct ControlImpl;

enum class MouseButton { None = 0, Left = 1, Right = 2, Middle = 4 };

// Shift state bits as the handlers receive them.
namespace ShiftState {
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
} // namespace ShiftState

// A pointer event: the element index of the control that raised it (-1 outside a control
// array), the button, the shift state and the position in the control's own units.
struct MouseEvent {
    int index{-1};
    MouseButton button{MouseButton::None};
    int shift{0};
    double x{0};
    double y{0};
};

// The keys the program handles itself; every other key is left to the toolkit.
enum class Key { Other, Tab, Return, Space, Escape, Left, Up, Right, Down };

// A key event: the element index of the control that has the focus (-1 outside a control
// array), the key, the shift state, and whether it repeats a key held down.
struct KeyEvent {
    int index{-1};
    Key key{Key::Other};
    int shift{0};
    bool autoRepeat{false};
};

// How assistive technology (a screen reader) presents a control: as the toolkit sees it,
// or as one push button (its name, its tool tip as the description, nothing inside it).
enum class AccessibleRole { Default, PushButton };

// One control of a window: position and size in its container's units, visibility, enabling,
// tag, tool tip, font and colours, stacking, and the pointer events it raises. A release is
// always delivered to the control that got the press. Writing a property with the value it
// already has does nothing.
class Control : public FontProperties {
public:
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    double left() const;
    double top() const;
    double width() const;
    double height() const;
    void setHeight(double v);
    void move(double left, double top);
    void move(double left, double top, double width, double height);

    bool visible() const;
    void setVisible(bool on);
    bool enabled() const;
    void setEnabled(bool on);

    const std::string& tag() const;
    void setTag(const std::string& tag);
    const std::string& toolTipText() const;
    void setToolTipText(const std::string& text);

    Colour backColour() const;
    virtual void setBackColour(Colour c);

    // The index in the control array that holds the control, -1 for none.
    int index() const;

    // The container: the window or picture control the control lies in; nullptr for a
    // top-level window. Moving a control keeps its position numbers in the new container.
    Canvas* container() const;
    void setContainer(Canvas& container);

    // In front of the other controls of its container.
    void bringToFront();
    void refresh();
    // Input focus; the invalid-argument error (5) when the control is hidden or disabled.
    void setFocus();
    bool hasFocus() const;
    // Whether the user may give the control the focus from the keyboard. A click never
    // moves the focus to it.
    bool tabStop() const;
    void setTabStop(bool on);

    AccessibleRole accessibleRole() const;
    void setAccessibleRole(AccessibleRole role);
    const std::string& accessibleName() const;
    void setAccessibleName(const std::string& name);

    // FontProperties. The size must lie in 1..2048 points, else error 380.
    std::string fontName() const override;
    void setFontName(const std::string& name) override;
    double fontSize() const override;
    void setFontSize(double points) override;
    bool fontBold() const override;
    void setFontBold(bool on) override;
    bool fontItalic() const override;
    void setFontItalic(bool on) override;
    bool fontStrikethrough() const override;
    void setFontStrikethrough(bool on) override;
    bool fontUnderline() const override;
    void setFontUnderline(bool on) override;
    Colour textColour() const override;
    void setTextColour(Colour colour) override;

    std::function<void(const MouseEvent&)> onMouseDown;
    std::function<void(const MouseEvent&)> onMouseUp;
    std::function<void(const MouseEvent&)> onMouseMove;
    std::function<void(const MouseEvent&)> onClick;
    std::function<void()> onGotFocus;
    // Keys pressed and released while the control (or a window without a focused control)
    // has the focus. With a handler, the keys of `Key` other than Other are the handler's
    // (Tab included); without one, or for other keys, the toolkit handles them.
    std::function<void(const KeyEvent&)> onKeyDown;
    std::function<void(const KeyEvent&)> onKeyUp;

protected:
    explicit Control(std::unique_ptr<ControlImpl> impl);
    // Copies the state a new control-array element takes from its template.
    void copyStateFrom(const Control& model);

    // The toolkit object behind the control.
    ControlImpl& impl() const { return *m_impl; }

private:
    friend struct detail::Access;
    template <typename T> friend class ControlArray;
    void setIndex(int index);

    std::unique_ptr<ControlImpl> m_impl;
};

} // namespace qv::ui
