/*
 * Keeps the tree of Win32 controls, in which a control points to its parent and lists its children
 * from back to front, with a window at the root. Places are stored relative to the container and
 * become window pixels by walking up the parents. The apply functions run after a field has
 * changed and mark the control for repainting. A point is looked up the other way, from the window
 * down to the deepest control.
 */
#include "platform/ui/Control.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/win32/ControlImpl.h"
#include "platform/ui/win32/WindowImpl.h"

#include <algorithm>

namespace qv::ui {

Control::Control(std::unique_ptr<ControlImpl> impl) : m_impl(std::move(impl)) {
    ControlCreated(*this);
}

Control::~Control() = default;

ControlState& StateOf(const Control& control) {
    return detail::Access::impl(control);
}

// The window must drop its pointer to this control, and the container its list entry, before the
// memory goes. Children are not deleted; their null parent keeps their own destructors from
// reaching into this object.
ControlImpl::~ControlImpl() {
    invalidate();
    if (WindowImpl* window = topLevel(); window && window != this)
        window->forget(this);
    if (parent)
        std::erase(parent->children, this);
    // What lies in the control stays without a container, as it is no longer shown.
    for (ControlImpl* child : children)
        child->parent = nullptr;
}

void ControlImpl::attachTo(Canvas& container) {
    this->container = &container;
    parent = &static_cast<ControlImpl&>(StateOf(container));
    parent->children.push_back(this);
}

RECT ControlImpl::placeInContainer() const {
    const int x = TwipsToPixels(left), y = TwipsToPixels(top);
    return {x, y, x + pixelWidth(), y + pixelHeight()};
}

POINT ControlImpl::originInWindow() const {
    POINT at{0, 0};
    // The root's own left and top are left out, as the result counts from the root's corner. A
    // control at x 10 in a frame at x 20 gives 30.
    for (const ControlImpl* c = this; c->parent; c = c->parent) {
        at.x += TwipsToPixels(c->left);
        at.y += TwipsToPixels(c->top);
    }
    return at;
}

RECT ControlImpl::rectInWindow() const {
    const POINT at = originInWindow();
    return {at.x, at.y, at.x + pixelWidth(), at.y + pixelHeight()};
}

bool ControlImpl::shownOnScreen() const {
    const ControlImpl* c = this;
    for (; c; c = c->parent)
        if (!c->visible)
            return false;
    return true;
}

WindowImpl* ControlImpl::topLevel() const {
    auto* c = const_cast<ControlImpl*>(this);
    while (c->parent)
        c = c->parent;
    // Null when the chain of containers does not end in a window, as for a control whose container
    // was destroyed.
    return c->windowState() ? static_cast<WindowImpl*>(c) : nullptr;
}

void ControlImpl::invalidateRect(const RECT& inWindow) {
    WindowImpl* window = topLevel();
    if (!window || !window->hwnd || IsRectEmpty(&inWindow))
        return;
    // A window shown smaller is drawn again whole.
    InvalidateRect(window->hwnd, window->zoom == 1 ? &inWindow : nullptr, FALSE);
}

void ControlImpl::invalidate() {
    if (!parent) {
        // A top-level window: all of it.
        if (WindowImpl* window = topLevel(); window && window->hwnd)
            InvalidateRect(window->hwnd, nullptr, FALSE);
        return;
    }
    // The area last recorded is repainted as well as the new one: after a move from x 10 to x 100,
    // the old picture at 10 would otherwise stay.
    invalidateRect(lastRect);
    lastRect = rectInWindow();
    invalidateRect(lastRect);
}

void ControlImpl::applyGeometry() {
    if (isCanvas)
        resizeSurface();
    invalidate();
}

void ControlImpl::applyVisible() {
    if (!visible)
        if (WindowImpl* window = topLevel(); window && window != this)
            window->forget(this);
    invalidate();
}

void ControlImpl::applyEnabled() {
    if (!enabled)
        if (WindowImpl* window = topLevel(); window && window != this)
            window->forget(this);
    invalidate();
}

// Expects container to name the new container while parent still names the old one, so that the
// first repaint and the forget reach the old window. The control ends up in front of its new
// siblings.
void ControlImpl::applyContainer() {
    invalidate();
    if (WindowImpl* window = topLevel(); window && window != this)
        window->forget(this);
    if (parent)
        std::erase(parent->children, this);
    parent = &static_cast<ControlImpl&>(StateOf(*container));
    parent->children.push_back(this);
    invalidate();
}

void ControlImpl::bringToFront() {
    if (!parent)
        return;
    auto& siblings = parent->children;
    // The last child is the one in front: moving A in A, B, C gives B, C, A, and the others keep
    // their order.
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end())
        std::rotate(it, it + 1, siblings.end());
    invalidate();
}

bool ControlImpl::takeFocus() {
    WindowImpl* window = topLevel();
    if (!window || !shownOnScreen() || (!Offscreen() && !window->hwnd))
        return false;
    window->setFocusTo(this);
    return true;
}

bool ControlImpl::hasFocusNow() const {
    const WindowImpl* window = topLevel();
    if (!window || !window->isActiveNative())
        return false;
    return window == this ? window->focus == nullptr : window->focus == this;
}

namespace {

bool TakesPointer(const ControlImpl& c) {
    return c.visible && c.enabled;
}

// The deepest control under `point` (in the coordinates of `c`'s container) inside c.
ControlImpl* Find(ControlImpl& c, POINT point) {
    const RECT place =
        c.parent ? c.placeInContainer() : RECT{0, 0, c.pixelWidth(), c.pixelHeight()};
    if (!c.visible || !PtInRect(&place, point))
        return nullptr;
    // For a control at (20, 10), the point (25, 18) becomes (5, 8) for its children.
    const POINT inner{point.x - place.left, point.y - place.top};
    for (auto it = c.children.rbegin(); it != c.children.rend(); ++it)
        if (ControlImpl* found = Find(**it, inner))
            return found;
    return &c;
}

} // namespace

ControlImpl* ControlAt(ControlImpl& window, POINT point) {
    ControlImpl* found = Find(window, point);
    // A disabled control passes its events on to its container, as far as the window.
    while (found && found->parent && !TakesPointer(*found))
        found = found->parent;
    // A point outside the window finds nothing and goes to the window itself.
    return found ? found : &window;
}

} // namespace qv::ui
