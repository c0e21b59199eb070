/*
 * Holds the properties of a control in its ControlState and turns raw input into calls of the
 * control's handlers, with no toolkit calls of its own. Typically a setter returns early on an
 * unchanged value, else stores the new one and calls the matching apply method, which carries it
 * to the toolkit. Positions and sizes are stored in twips and converted on the way in and out by
 * the container's scale mode.
 */
#include "platform/ui/Control.h"

#include "platform/base/Error.h"
#include "platform/ui/detail/ControlState.h"
#include "platform/ui/detail/Handlers.h"

namespace qv::ui {

namespace {

// Positions of a control are in its container's units; a top-level window's in twips.
double ToContainerUnits(const Canvas* container, double twips) {
    return container && container->scaleMode() == ScaleMode::Pixels ? twips / TwipsPerPixel : twips;
}
double FromContainerUnits(const Canvas* container, double value) {
    return container && container->scaleMode() == ScaleMode::Pixels ? value * TwipsPerPixel : value;
}

Error InvalidPropertyValue() {
    return Error(380, "Invalid property value");
}

} // namespace

// Takes the position in pixels and the button as the bits of MouseButton. At most two handlers run
// for one event: a release calls onMouseUp first and then, if it counts as a click, onClick.
// Without a control in d.self the event is dropped.
void DeliverPointerEvent(ControlState& d, PointerAction action, int button, int shift, double x,
                         double y, bool inside) {
    if (!d.self)
        return;
    MouseEvent e;
    e.index = d.index;
    e.button = static_cast<MouseButton>(button);
    e.shift = shift;
    if (d.isCanvas) {
        // The cast relies on isCanvas being set for Canvas objects and no others.
        const auto* canvas = static_cast<const Canvas*>(d.self);
        e.x = canvas->fromPixels(x);
        e.y = canvas->fromPixels(y);
    } else {
        // Other controls have no scale of their own, so the pixels go through twips into the units
        // of the container.
        e.x = ToContainerUnits(d.container, x * TwipsPerPixel);
        e.y = ToContainerUnits(d.container, y * TwipsPerPixel);
    }
    Control& c = *d.self;
    // Read before a handler runs, so that a change made by onMouseUp does not decide whether this
    // release is a click.
    const bool ownsClick = d.ownsClick;
    if (action == PointerAction::Press && c.onMouseDown)
        InvokeHandler([&] { c.onMouseDown(e); });
    if (action == PointerAction::Release && c.onMouseUp)
        InvokeHandler([&] { c.onMouseUp(e); });
    if (action == PointerAction::Move && c.onMouseMove)
        InvokeHandler([&] { c.onMouseMove(e); });
    // A left press released outside the control gives onMouseUp but no onClick, and so does a
    // release of the right button.
    if (action == PointerAction::Release && ownsClick && e.button == MouseButton::Left && inside &&
        c.onClick)
        InvokeHandler([&] { c.onClick(e); });
}

// The result is true once a handler has run, whatever it did with the key; false means that the
// key was not used here.
bool DeliverKeyEvent(ControlState& d, bool press, Key key, int shift, bool autoRepeat) {
    if (!d.self || key == Key::Other)
        return false;
    const auto& handler = press ? d.self->onKeyDown : d.self->onKeyUp;
    if (!handler)
        return false;
    KeyEvent e;
    e.index = d.index;
    e.key = key;
    e.shift = shift;
    e.autoRepeat = autoRepeat;
    InvokeHandler([&] { handler(e); });
    return true;
}

// Sets self before the first apply calls; until then DeliverPointerEvent and DeliverKeyEvent
// ignore whatever arrives for this control.
void ControlCreated(Control& control) {
    ControlState& d = StateOf(control);
    d.self = &control;
    d.applyFont();
    d.applyColours();
    d.applyGeometry();
}

// The number depends on the container's scale mode at the time of the call: switching the mode
// changes what this returns, not the stored position.
double Control::left() const {
    const ControlState& d = StateOf(*this);
    return ToContainerUnits(d.container, d.left);
}
double Control::top() const {
    const ControlState& d = StateOf(*this);
    return ToContainerUnits(d.container, d.top);
}
double Control::width() const {
    const ControlState& d = StateOf(*this);
    return ToContainerUnits(d.container, d.width);
}
double Control::height() const {
    const ControlState& d = StateOf(*this);
    return ToContainerUnits(d.container, d.height);
}

void Control::setHeight(double v) {
    move(left(), top(), width(), v);
}
void Control::move(double l, double t) {
    move(l, t, width(), height());
}

// The other overload and setHeight end here, so the check holds for them too. A negative extent
// throws before anything is stored; zero is allowed.
void Control::move(double l, double t, double w, double h) {
    if (w < 0 || h < 0)
        throw InvalidPropertyValue();
    ControlState& d = StateOf(*this);
    const Canvas* c = d.container;
    const double nl = FromContainerUnits(c, l), nt = FromContainerUnits(c, t);
    const double nw = FromContainerUnits(c, w), nh = FromContainerUnits(c, h);
    // Compared in twips, the stored unit, after conversion.
    if (nl == d.left && nt == d.top && nw == d.width && nh == d.height)
        return;
    d.left = nl;
    d.top = nt;
    d.width = nw;
    d.height = nh;
    // Called once, with all four values in place, so the toolkit sees no half-moved control.
    d.applyGeometry();
}

// The control's own flag: it stays true while a hidden container keeps the control off the screen.
bool Control::visible() const {
    return StateOf(*this).visible;
}
void Control::setVisible(bool on) {
    ControlState& d = StateOf(*this);
    if (on == d.visible)
        return;
    d.visible = on;
    d.applyVisible();
}

bool Control::enabled() const {
    return StateOf(*this).enabled;
}
void Control::setEnabled(bool on) {
    ControlState& d = StateOf(*this);
    if (on == d.enabled)
        return;
    d.enabled = on;
    d.applyEnabled();
}

const std::string& Control::tag() const {
    return StateOf(*this).tag;
}
void Control::setTag(const std::string& tag) {
    StateOf(*this).tag = tag;
}

const std::string& Control::toolTipText() const {
    return StateOf(*this).toolTip;
}
void Control::setToolTipText(const std::string& text) {
    ControlState& d = StateOf(*this);
    if (text == d.toolTip)
        return;
    d.toolTip = text;
    d.applyToolTip();
}

Colour Control::backColour() const {
    return StateOf(*this).back;
}
// Canvas overrides this, as a new background also clears what was drawn there.
void Control::setBackColour(Colour c) {
    ControlState& d = StateOf(*this);
    if (c == d.back)
        return;
    d.back = c;
    d.applyColours();
}

int Control::index() const {
    return StateOf(*this).index;
}
// Events copy this number when they are delivered, which is how the handlers of a control array
// tell its elements apart.
void Control::setIndex(int index) {
    StateOf(*this).index = index;
}

Canvas* Control::container() const {
    return StateOf(*this).container;
}

// Position and size stay stored as they are; applyContainer puts the control at them in its new
// container. A canvas cannot hold itself.
void Control::setContainer(Canvas& container) {
    if (static_cast<Control*>(&container) == this)
        throw InvalidArgumentError();
    ControlState& d = StateOf(*this);
    if (&container == d.container)
        return;
    d.container = &container;
    d.applyContainer();
}

void Control::bringToFront() {
    StateOf(*this).bringToFront();
}

void Control::refresh() {
    StateOf(*this).refresh();
}

void Control::setFocus() {
    ControlState& d = StateOf(*this);
    // The order matters: takeFocus acts on the toolkit, so it is reached only when both flags
    // allow it. It can still refuse, for instance where the widget is not showing.
    if (!d.visible || !d.enabled || !d.takeFocus())
        throw InvalidArgumentError();
}

bool Control::hasFocus() const {
    return StateOf(*this).hasFocusNow();
}

bool Control::tabStop() const {
    return StateOf(*this).tabStop;
}
// Applies an unchanged value too. On the Qt side takeFocus may have given the widget a focus
// policy of its own, and setting the tab stop again puts it back in line with the flag.
void Control::setTabStop(bool on) {
    ControlState& d = StateOf(*this);
    d.tabStop = on;
    d.applyTabStop();
}

AccessibleRole Control::accessibleRole() const {
    return StateOf(*this).accessibleRole;
}
void Control::setAccessibleRole(AccessibleRole role) {
    StateOf(*this).accessibleRole = role;
}

const std::string& Control::accessibleName() const {
    return StateOf(*this).accessibleName;
}
void Control::setAccessibleName(const std::string& name) {
    ControlState& d = StateOf(*this);
    if (name == d.accessibleName)
        return;
    d.accessibleName = name;
    d.applyAccessibleName();
}

std::string Control::fontName() const {
    return StateOf(*this).font.name;
}
void Control::setFontName(const std::string& name) {
    if (name.empty())
        throw InvalidPropertyValue();
    ControlState& d = StateOf(*this);
    if (name == d.font.name)
        return;
    d.font.name = name;
    d.applyFont();
}

double Control::fontSize() const {
    return StateOf(*this).font.size;
}
void Control::setFontSize(double points) {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well; 1 and 2048 themselves pass.
    if (!(points >= 1 && points <= 2048))
        throw InvalidPropertyValue();
    ControlState& d = StateOf(*this);
    if (points == d.font.size)
        return;
    d.font.size = points;
    d.applyFont();
}

namespace {
// Shared by the four style setters, which name their flag by a member pointer; setting bold twice
// applies the font once.
void SetFlag(ControlState& d, bool FontRecord::*flag, bool on) {
    if (d.font.*flag == on)
        return;
    d.font.*flag = on;
    d.applyFont();
}
} // namespace

bool Control::fontBold() const {
    return StateOf(*this).font.bold;
}
void Control::setFontBold(bool on) {
    SetFlag(StateOf(*this), &FontRecord::bold, on);
}
bool Control::fontItalic() const {
    return StateOf(*this).font.italic;
}
void Control::setFontItalic(bool on) {
    SetFlag(StateOf(*this), &FontRecord::italic, on);
}
bool Control::fontStrikethrough() const {
    return StateOf(*this).font.strikethrough;
}
void Control::setFontStrikethrough(bool on) {
    SetFlag(StateOf(*this), &FontRecord::strikethrough, on);
}
bool Control::fontUnderline() const {
    return StateOf(*this).font.underline;
}
void Control::setFontUnderline(bool on) {
    SetFlag(StateOf(*this), &FontRecord::underline, on);
}

Colour Control::textColour() const {
    return StateOf(*this).fore;
}
void Control::setTextColour(Colour colour) {
    ControlState& d = StateOf(*this);
    if (colour == d.fore)
        return;
    d.fore = colour;
    d.applyColours();
}

// Fields are written first and applied together below. Index, container and handlers are not
// copied; they belong to the new control.
void Control::copyStateFrom(const Control& model) {
    const ControlState& m = StateOf(model);
    ControlState& d = StateOf(*this);
    // Copied as twips rather than through move, so no container's scale comes into it.
    d.left = m.left;
    d.top = m.top;
    d.width = m.width;
    d.height = m.height;
    d.enabled = m.enabled;
    d.tag = m.tag;
    d.accessibleRole = m.accessibleRole;
    d.hasFocusMark = m.hasFocusMark;
    d.focusMark = m.focusMark;
    d.fore = m.fore;
    d.back = m.back;
    d.font = m.font;
    d.scaleMode = m.scaleMode;
    // The copy starts hidden even if the model is showing, and appears when setVisible(true) is
    // called.
    d.visible = false;
    d.applyEnabled();
    setTabStop(m.tabStop);
    // These two setters compare with the old value, so name and tool tip must not be assigned
    // directly beforehand: the setters would see no change and skip the toolkit.
    setAccessibleName(m.accessibleName);
    setToolTipText(m.toolTip);
    d.applyFont();
    d.applyColours();
    d.applyGeometry();
    d.applyVisible();
}

} // namespace qv::ui
