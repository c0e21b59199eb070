/*
 * Puts windows on the screen with Win32 and turns their messages into events for the controls
 * drawn in them. WindowProcedure finds the WindowImpl of a handle and passes the message to
 * handle(), which paints through a buffer, sends the mouse through pointer(), offers keys to
 * keyToHandlers() before keyDown(), and closes through the query and finishClose(). The system
 * window is made by showNative() when there is none yet, so settings made earlier are kept in
 * fields and applied in create(). The fields focus, pressed and tipOf point at controls without
 * owning them, so a control that goes away has to be passed to forget(). Windows drawn in memory
 * get no system window here; g_offscreenActive stands in for activation.
 */
#include "platform/ui/Window.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/win32/EventLoop.h"
#include "platform/ui/win32/WindowImpl.h"

#include <algorithm>
#include <cmath>
#include <commctrl.h>
#include <windowsx.h>

namespace qv::ui {

namespace {

constexpr wchar_t OwnerClassName[] = L"Qv32Owner";
// Posted after a release away from the control that held the press.
constexpr UINT MoveUnderPointerMessage = WM_APP + 1;

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pointer is the last argument of CreateWindowExW in create(). The handle is stored here
    // because more messages arrive before that call returns, and their handling needs it. A
    // message that comes before this one finds no window and gets the default treatment.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* window = static_cast<WindowImpl*>(create->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        window->hwnd = hwnd;
    }
    if (WindowImpl* window = WindowOfHandle(hwnd))
        return window->handle(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HINSTANCE Instance() {
    return GetModuleHandleW(nullptr);
}

// GetKeyState is negative while a key is down, and it tells the state as of the message being
// handled, not of this moment.
int ShiftOfKeys() {
    int shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= ShiftState::Shift;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= ShiftState::Ctrl;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ShiftState::Alt;
    return shift;
}

int HeldOf(WPARAM keys) {
    int held = 0;
    if (keys & MK_LBUTTON)
        held |= static_cast<int>(MouseButton::Left);
    if (keys & MK_RBUTTON)
        held |= static_cast<int>(MouseButton::Right);
    if (keys & MK_MBUTTON)
        held |= static_cast<int>(MouseButton::Middle);
    return held;
}

// The pointer c is compared and not read, so it may point at a control that has been destroyed
// meanwhile; pointer() relies on this after running handlers.
bool Contains(const ControlImpl& root, const ControlImpl* c) {
    if (&root == c)
        return true;
    for (const ControlImpl* child : root.children)
        if (Contains(*child, c))
            return true;
    return false;
}

Key KeyOfVirtual(WPARAM key) {
    switch (key) {
    case VK_TAB:
        return Key::Tab;
    case VK_RETURN:
        return Key::Return;
    case VK_SPACE:
        return Key::Space;
    case VK_ESCAPE:
        return Key::Escape;
    case VK_LEFT:
        return Key::Left;
    case VK_UP:
        return Key::Up;
    case VK_RIGHT:
        return Key::Right;
    case VK_DOWN:
        return Key::Down;
    default:
        return Key::Other;
    }
}

// The controls that take the focus, in the order the tab key goes through them.
void FocusChain(ControlImpl& c, std::vector<ControlImpl*>& chain) {
    // A hidden or disabled control takes all its children out of the chain as well.
    if (!c.visible || !c.enabled)
        return;
    // A control comes before its children. The window itself has no parent and stays out.
    if (c.parent && (c.takesFocus() || c.tabStop))
        chain.push_back(&c);
    for (ControlImpl* child : c.children)
        FocusChain(*child, chain);
}

WindowImpl& Of(const Window& w) {
    return static_cast<WindowImpl&>(detail::Access::impl(w));
}

// The styles of the system window for a window style.
void StylesOf(const WindowStyle& style, DWORD& ws, DWORD& ex) {
    ex = 0;
    if (!style.border) {
        ws = WS_POPUP;
        return;
    }
    ws = WS_CAPTION;
    // The system draws the caption's buttons only with WS_SYSMENU, so asking for one of them
    // brings the menu too. create() then greys the close command if the style has no close button.
    if (style.systemMenu || style.closeButton || style.minMaxButtons)
        ws |= WS_SYSMENU;
    if (style.minMaxButtons)
        ws |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    if (style.resizable)
        ws |= WS_THICKFRAME;
    else
        ex |= WS_EX_DLGMODALFRAME;
}

} // namespace

namespace {

// Drawn in memory only, the program's windows take turns being active as they would on the
// screen: the window shown or given the focus last is the active one.
WindowImpl* g_offscreenActive = nullptr;

void ActivateOffscreen(WindowImpl* window) {
    if (window == g_offscreenActive)
        return;
    // Changed before the handler runs, so a handler that activates the same window again ends at
    // the check above.
    g_offscreenActive = window;
    if (window && window->self)
        InvokeHandler(window->self->onGotFocus);
}

} // namespace

// Filled by create() and emptied by the destructor: a window not yet shown is missing, while a
// closed one stays, as closing only hides it.
std::vector<WindowImpl*>& AllWindows() {
    static std::vector<WindowImpl*> windows;
    return windows;
}

// Returns just the windows it disabled itself, which makes nested modal windows work. With A
// disabled for modal B, showing modal C from B disables and returns B alone; when C ends, B takes
// input again and A stays disabled.
std::vector<HWND> DisableProgramWindows(HWND except) {
    std::vector<HWND> disabled;
    for (WindowImpl* w : AllWindows())
        if (w->hwnd && w->hwnd != except && IsWindowEnabled(w->hwnd)) {
            EnableWindow(w->hwnd, FALSE);
            disabled.push_back(w->hwnd);
        }
    return disabled;
}

void EnableWindows(const std::vector<HWND>& windows) {
    // A window may have been destroyed while the modal one was shown.
    for (HWND w : windows)
        if (IsWindow(w))
            EnableWindow(w, TRUE);
}

HWND FrontProgramWindow() {
    // Goes through the top-level windows from the front of the stacking order to the back.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w) && WindowOfHandle(w))
            return w;
    return nullptr;
}

WindowImpl* WindowOfHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    for (WindowImpl* w : AllWindows())
        if (w->hwnd == hwnd)
            return w;
    // During creation, before hwnd is known.
    wchar_t name[16] = {};
    // The user data is read only for this class of window, since in windows of other classes it
    // can hold something else.
    if (GetClassNameW(hwnd, name, 16) && wcscmp(name, WindowClassName) == 0)
        return reinterpret_cast<WindowImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return nullptr;
}

bool RegisterWindowClasses() {
    // Registration is tried once, on the first call, and its result is kept, a failure too.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WindowProcedure;
        wc.hInstance = Instance();
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = WindowClassName;
        if (!RegisterClassExW(&wc))
            return false;
        WNDCLASSEXW owner{};
        owner.cbSize = sizeof(owner);
        owner.lpfnWndProc = DefWindowProcW;
        owner.hInstance = Instance();
        owner.lpszClassName = OwnerClassName;
        return RegisterClassExW(&owner) != 0;
    }();
    return registered;
}

HWND OwnerWindow() {
    static HWND owner = RegisterWindowClasses()
                            ? CreateWindowExW(0, OwnerClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                              nullptr, Instance(), nullptr)
                            : nullptr;
    return owner;
}

WindowImpl::WindowImpl() = default;

// The order matters, as DestroyWindow sends messages to WindowProcedure before it returns. With
// the list entry, the user data and hwnd cleared first, WindowOfHandle() finds nothing and those
// messages get the default treatment instead of reaching an object that is half gone.
WindowImpl::~WindowImpl() {
    std::erase(AllWindows(), this);
    if (g_offscreenActive == this)
        g_offscreenActive = nullptr;
    // The tip window is owned by hwnd and would be destroyed along with it, so it goes first,
    // while its handle is still valid.
    if (tip)
        DestroyWindow(tip);
    if (hwnd) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        HWND gone = hwnd;
        hwnd = nullptr;
        DestroyWindow(gone);
    }
    // The icons are destroyed after the window that shows them.
    if (bigIcon)
        DestroyIcon(bigIcon);
    if (smallIcon)
        DestroyIcon(smallIcon);
}

namespace {

// The outer rectangle of a system window whose inner area lies at the window's place.
RECT OuterRect(const WindowImpl& w) {
    // The stored place is that of the inner area, and the frame is added around it. A window of
    // 4800 by 3600 twips at 12000, 6300 gives 800, 420 to 1120, 660 before AdjustWindowRectEx
    // widens it; a borderless one stays at that.
    RECT r{TwipsToPixels(w.left), TwipsToPixels(w.top), 0, 0};
    const SIZE shown = w.shownSize();
    r.right = r.left + shown.cx;
    r.bottom = r.top + shown.cy;
    DWORD ws = 0, ex = 0;
    StylesOf(w.style, ws, ex);
    AdjustWindowRectEx(&r, ws, FALSE, ex);
    return r;
}

// The caller owns the icon returned and must destroy it. Null comes back for an empty picture or
// when a bitmap cannot be made.
HICON IconOf(const Picture& picture, int size) {
    if (picture.isNull())
        return nullptr;
    Picture scaled = NewPicture(size, size);
    StretchCopy(scaled, 0, 0, size, size, picture, 0, 0, picture.width(), picture.height());
    const PixelRows rows = RowsOf(scaled);
    // Mask rows are padded to 16 bits, as CreateBitmap expects: a size of 20 takes 4 bytes a row.
    // All bits are zero, so the mask leaves no pixel see-through.
    std::vector<uint8_t> mask(static_cast<std::size_t>((size + 15) / 16 * 2) * size, 0);
    HBITMAP maskBitmap = CreateBitmap(size, size, 1, 1, mask.data());
    HBITMAP colourBitmap = CreateBitmap(size, size, 1, 32, rows.first);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = maskBitmap;
    info.hbmColor = colourBitmap;
    HICON icon = maskBitmap && colourBitmap ? CreateIconIndirect(&info) : nullptr;
    // CreateIconIndirect makes its own copies, so both bitmaps are deleted whether it succeeded or
    // not.
    if (maskBitmap)
        DeleteObject(maskBitmap);
    if (colourBitmap)
        DeleteObject(colourBitmap);
    return icon;
}

} // namespace

void WindowImpl::create() {
    if (!RegisterWindowClasses())
        return;
    DWORD ws = 0, ex = 0;
    StylesOf(style, ws, ex);
    const RECT r = OuterRect(*this);
    // A window without a task-bar entry is owned by the hidden owner window.
    HWND owner = style.taskBarEntry ? nullptr : OwnerWindow();
    // Listed before the system window exists, so the list is complete for messages handled during
    // creation. On failure the entry is taken out again, and the assignment of the null result
    // clears a handle that WM_NCCREATE may have stored.
    AllWindows().push_back(this);
    hwnd = CreateWindowExW(ex, WindowClassName, Wide(text).c_str(), ws, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, owner, nullptr, Instance(), this);
    if (!hwnd) {
        std::erase(AllWindows(), this);
        return;
    }
    // Greying the command also greys the close button in the caption. The keyboard's way to the
    // same command is stopped under WM_SYSCOMMAND in handle().
    if (style.border && !style.closeButton)
        if (HMENU menu = GetSystemMenu(hwnd, FALSE))
            EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    applyIcon();
    createTip();
    // applyEnabled() does nothing without a system window, so a window disabled before it was
    // shown catches up here.
    if (!enabled)
        EnableWindow(hwnd, FALSE);
}

void WindowImpl::createTip() {
    static const bool ready = [] {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    if (!ready)
        return;
    tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, Instance(), nullptr);
    if (!tip)
        return;
    // One tool for the whole window; its text is asked for when it is shown.
    TTTOOLINFOW tool{};
    // This size leaves out the structure's last field; older common controls refuse the tool when
    // the full size is given.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Long tips wrap.
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
}

void WindowImpl::updateTip(const MSG& message, ControlImpl* under) {
    if (!tip)
        return;
    // A control without a tip of its own shows that of its nearest ancestor that has one.
    const ControlImpl* owner = under;
    while (owner && owner->toolTip.empty())
        owner = owner->parent;
    if (owner != tipOf) {
        // Another control's tip: the shown one goes, the new one comes after the usual pause.
        tipOf = owner;
        SendMessageW(tip, TTM_POP, 0, 0);
    }
    if (!owner) {
        SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
        return;
    }
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    // The tool does not ask the tip window to watch the mouse by itself, so it learns of movement,
    // and when to appear, only from the messages relayed here.
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
}

void WindowImpl::applyIcon() {
    // Without a system window the picture just waits in its field until create() calls this again.
    if (!hwnd || icon.isNull())
        return;
    HICON big = IconOf(icon, GetSystemMetrics(SM_CXICON));
    HICON small = IconOf(icon, GetSystemMetrics(SM_CXSMICON));
    // WM_SETICON does not take ownership. The new icons are put in place before the old ones are
    // destroyed, so the window is not left with a destroyed icon.
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    if (bigIcon)
        DestroyIcon(bigIcon);
    if (smallIcon)
        DestroyIcon(smallIcon);
    bigIcon = big;
    smallIcon = small;
}

SIZE WindowImpl::shownSize() const {
    return {ShownWindowLength(pixelWidth(), zoom), ShownWindowLength(pixelHeight(), zoom)};
}

// Turns a point in shown pixels into the window's own: at zoom 0.8, 100 becomes 125. Coordinates
// are signed, as they go negative when a captured pointer leaves over the left or top edge, and
// floor rounds both sides of the edge the same way: -1 becomes -2.
POINT WindowImpl::fromShown(LPARAM point) const {
    const POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    if (zoom == 1)
        return at;
    return {static_cast<LONG>(std::floor(at.x / zoom)), static_cast<LONG>(std::floor(at.y / zoom))};
}

// A window on show lies inside the work area: a borderless window cannot be moved by the
// user, and one that reaches past the screen's edge hides what lies there. One larger than
// the area is shown smaller, to fit (windows drawn in memory keep their size).
bool WindowImpl::keepOnScreen() {
    // Returns whether the place or the zoom changed. It does not move the system window; the
    // callers do that from OuterRect(), which reads the new values.
    RECT area{};
    if (Offscreen() || pixelWidth() == 0 || pixelHeight() == 0 ||
        !SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) || IsRectEmpty(&area))
        return false;
    const WindowFit fit = FitInWorkArea(*this, area.left, area.top, area.right - area.left,
                                        area.bottom - area.top, true);
    bool changed = false;
    if (fit.zoom != zoom) {
        zoom = fit.zoom;
        changed = true;
        // A new zoom changes the scale of the whole picture, so all of it is painted again.
        if (hwnd)
            InvalidateRect(hwnd, nullptr, FALSE);
    }
    return MoveToFit(*this, fit) || changed;
}

void WindowImpl::applyGeometry() {
    // Comes first because the steps below use the corrected place and zoom. A hidden window is
    // left alone until showNative() fits it.
    if (hwnd && IsWindowVisible(hwnd))
        keepOnScreen();
    ControlImpl::applyGeometry();
    if (hwnd) {
        const RECT r = OuterRect(*this);
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Comes last, so that the resize handler runs with the system window already at its new size.
    NotifyWindowResized(*this);
}

void WindowImpl::applyVisible() {
    ApplyWindowVisible(*this);
}

void WindowImpl::applyEnabled() {
    if (hwnd)
        EnableWindow(hwnd, enabled);
}

void WindowImpl::applyText() {
    if (hwnd)
        SetWindowTextW(hwnd, Wide(text).c_str());
}

bool WindowImpl::takeFocus() {
    if (Offscreen()) {
        setFocusTo(nullptr);
        ActivateOffscreen(this);
        return true;
    }
    // A window that is not on show cannot take the focus, and the caller learns this from the
    // result.
    if (!hwnd || !IsWindowVisible(hwnd))
        return false;
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
    // Has to follow the activation: that sends WM_ACTIVATE, where handle() gives the focus to the
    // first control of the chain if none has it. Clearing it here leaves the window itself with
    // the focus.
    setFocusTo(nullptr);
    return true;
}

void WindowImpl::showNative() {
    if (Offscreen()) {
        ActivateOffscreen(this);
        return;
    }
    // The place is settled before create(), so a new window appears where it belongs. A hidden
    // window that exists already is moved by the SetWindowPos below.
    const bool placed = !(hwnd && IsWindowVisible(hwnd)) && keepOnScreen();
    if (!hwnd)
        create();
    if (!hwnd)
        return;
    if (placed) {
        const RECT r = OuterRect(*this);
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd, SW_SHOW);
    // Paints at once instead of waiting until the message queue is empty.
    UpdateWindow(hwnd);
}

void WindowImpl::hideNative() {
    if (g_offscreenActive == this)
        g_offscreenActive = nullptr;
    if (hwnd)
        ShowWindow(hwnd, SW_HIDE);
}

// Hides the system window and keeps it, so that show() can open the window again with the same
// handle. A press still going on is dropped, or its control would go on getting the mouse events
// after reopening.
void WindowImpl::closeNative() {
    if (pressed && hwnd && GetCapture() == hwnd)
        ReleaseCapture();
    pressed = nullptr;
    held = 0;
    hideNative();
}

bool WindowImpl::isActiveNative() const {
    if (Offscreen())
        return g_offscreenActive == this;
    return hwnd && GetActiveWindow() == hwnd;
}

void WindowImpl::setFocusTo(ControlImpl* control) {
    if (control == focus)
        return;
    ControlImpl* before = focus;
    // The new focus is in place before either control is told, so both see the final state if they
    // look at it.
    focus = control;
    if (before) {
        before->focusChanged(false);
        if (before->hasFocusMark)
            before->invalidate();
    }
    if (control) {
        control->focusChanged(true);
        if (control->hasFocusMark)
            control->invalidate();
    }
}

// Returns what the delivery returns, or false when the key is not offered to a handler; for a
// press, false lets keyDown() act on the key.
bool WindowImpl::keyToHandlers(WPARAM key, LPARAM flags, bool press) {
    const Key which = KeyOfVirtual(key);
    // Ctrl and the Windows keys with a key are the system's (Alt's come as system keys).
    if (which == Key::Other || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_LWIN) < 0 ||
        GetKeyState(VK_RWIN) < 0)
        return false;
    // Starts at the focused control, or the window if there is none, and goes up to the nearest
    // one with a handler for this direction. A press and its release can therefore end at
    // different controls.
    ControlImpl* target = focus ? focus : this;
    while (target && !(target->self && (press ? target->self->onKeyDown : target->self->onKeyUp)))
        target = target->parent;
    if (!target)
        return false;
    if (!KeyboardUsed()) {
        // The first key noted has the focused control drawn again, as its look may depend on the
        // keyboard being in use.
        NoteKeyboardUsed();
        if (focus)
            focus->invalidate();
    }
    // Bit 30 is set when the key was down before this message, which means the press comes from
    // holding it.
    const bool repeat = press && (flags & (1 << 30)) != 0;
    return DeliverKeyEvent(*target, press, which, ShiftOfKeys(), repeat);
}

// To be called while the control and its children still exist, since Contains() walks them. The
// focus is cleared directly and not through setFocusTo(), so the departing control gets no
// focusChanged() call.
void WindowImpl::forget(ControlImpl* control) {
    if (focus && Contains(*control, focus))
        focus = nullptr;
    if (tipOf && Contains(*control, tipOf))
        tipOf = nullptr;
    if (pressed && Contains(*control, pressed)) {
        // Cleared before the capture is let go, because ReleaseCapture sends WM_CAPTURECHANGED to
        // handle() at once.
        pressed = nullptr;
        held = 0;
        if (hwnd && GetCapture() == hwnd)
            ReleaseCapture();
    }
}

void WindowImpl::keyDown(WPARAM key) {
    if (key == VK_TAB) {
        std::vector<ControlImpl*> chain;
        FocusChain(*this, chain);
        if (chain.empty())
            return;
        // With A, B and C in the chain, Tab goes from C to A and Shift+Tab from A to C. If the
        // focus is on none of them, Tab starts at A and Shift+Tab at C.
        auto it = std::find(chain.begin(), chain.end(), focus);
        const bool back = GetKeyState(VK_SHIFT) < 0;
        if (it == chain.end())
            it = back ? chain.end() - 1 : chain.begin();
        else if (back)
            it = it == chain.begin() ? chain.end() - 1 : it - 1;
        else
            it = it + 1 == chain.end() ? chain.begin() : it + 1;
        setFocusTo(*it);
        return;
    }
    if (focus)
        focus->keyDown(key);
}

void WindowImpl::pointer(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT at = fromShown(lParam);
    const int shift = ShiftOfKeys();
    int button = 0;
    PointerAction action = PointerAction::Move;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        button = static_cast<int>(MouseButton::Left);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        button = static_cast<int>(MouseButton::Right);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        button = static_cast<int>(MouseButton::Middle);
        break;
    default:
        break;
    }
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
        action = PointerAction::Press;
    else if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP)
        action = PointerAction::Release;

    // A press of a button held already means that its release was lost (to another window,
    // or a driver of the program's own): the press starts anew where the pointer is.
    if (action == PointerAction::Press && (held & button) != 0) {
        pressed = nullptr;
        held = 0;
    }
    // During a press the target need not be the control under the pointer, so its position and the
    // inside flag are worked out from the target's own rectangle. The tip still follows the
    // control that lies there.
    ControlImpl* target = pressed ? pressed : ControlAt(*this, at);
    const MSG relayed{hwnd, message, wParam, lParam, 0, {at.x, at.y}};
    updateTip(relayed, ControlAt(*this, at));
    const POINT origin = target->originInWindow();
    const double x = at.x - origin.x, y = at.y - origin.y;
    const RECT area = target->rectInWindow();
    const bool inside = PtInRect(&area, at) != FALSE;
    switch (action) {
    case PointerAction::Press:
        // The control that got the press gets every event until the last button is let go.
        if (!pressed) {
            pressed = target;
            // Keeps the mouse messages coming to this window when the pointer leaves it with a
            // button down.
            SetCapture(hwnd);
        }
        held |= button;
        if (target->takesFocus())
            setFocusTo(target);
        if (button == static_cast<int>(MouseButton::Left))
            target->pointerPressed();
        DeliverPointerEvent(*target, action, button, shift, x, y, inside);
        break;
    case PointerAction::Release: {
        // With left and right both down, letting go of the left one leaves the right in held, and
        // the target keeps the capture.
        held &= ~button;
        const bool last = held == 0;
        if (last) {
            // The press ends before the handlers run. One of them may show a modal window, whose
            // loop handles further messages while this call is still waiting.
            pressed = nullptr;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        DeliverPointerEvent(*target, action, button, shift, x, y, inside);
        // The handlers may have removed the control.
        if (button == static_cast<int>(MouseButton::Left) && Contains(*this, target))
            target->pointerReleased(inside);
        // The control now under the pointer learns where it is, as when the capture ends.
        if (last && !inside && hwnd)
            PostMessageW(hwnd, MoveUnderPointerMessage, 0, lParam);
        break;
    }
    case PointerAction::Move:
        // Without a press of its own the window goes by the buttons named in the message, which
        // may have been pressed elsewhere.
        DeliverPointerEvent(*target, action, pressed ? held : HeldOf(wParam), shift, x, y, inside);
        break;
    }
}

void WindowImpl::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const RECT r = ps.rcPaint;
    // The buffer has the window's own pixels, not the shown ones. If it cannot be reserved nothing
    // is drawn, but BeginPaint and EndPaint still run as a pair.
    if (!IsRectEmpty(&r) && buffer.reserve(pixelWidth(), pixelHeight())) {
        const PaintTarget target = buffer.target();
        if (zoom != 1) {
            // All of the window, stretched to the system window's size.
            const RECT all{0, 0, pixelWidth(), pixelHeight()};
            // The area to repaint is given in shown pixels and does not match the buffer's, so the
            // whole tree is drawn.
            PaintTree(*this, target, POINT{0, 0}, all);
            // GDI may hold back drawing calls; this completes them before the buffer is copied.
            GdiFlush();
            const SIZE shown = shownSize();
            SetStretchBltMode(dc, HALFTONE);
            // Windows asks for the brush origin to be set again after choosing HALFTONE, or the
            // brush may be misaligned.
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchBlt(dc, 0, 0, shown.cx, shown.cy, target.dc, 0, 0, all.right, all.bottom,
                       SRCCOPY);
        } else {
            PaintTree(*this, target, POINT{0, 0}, r);
            GdiFlush();
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, target.dc, r.left, r.top,
                   SRCCOPY);
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT WindowImpl::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        // Says that the background is dealt with, as paint() copies a finished picture; erasing
        // first would flicker.
        return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        pointer(message, wParam, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        // The message names the window that gains the capture. If it is another one, or none, the
        // press is over here even though no release came.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            pressed = nullptr;
            held = 0;
        }
        return 0;
    case MoveUnderPointerMessage: {
        // Where the release was, once it has been handled: its handlers may have changed
        // what lies there.
        const POINT at = fromShown(lParam);
        // A new press began before this posted message arrived, and its control gets the events
        // now.
        if (pressed)
            return 0;
        ControlImpl* under = ControlAt(*this, at);
        const POINT origin = under->originInWindow();
        const RECT area = under->rectInWindow();
        DeliverPointerEvent(*under, PointerAction::Move, 0, ShiftOfKeys(), at.x - origin.x,
                            at.y - origin.y, PtInRect(&area, at) != FALSE);
        return 0;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == tip && header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            // Kept in a field because the tip window reads the text through the pointer after this
            // call has returned.
            tipText = tipOf ? Wide(tipOf->toolTip) : std::wstring();
            info->lpszText = tipText.data();
            return 0;
        }
        break;
    }
    case WM_SETCURSOR:
        // Over the frame the default procedure chooses the cursor, such as the arrows for
        // resizing.
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(ProgramCursor());
            return TRUE;
        }
        break;
    case WM_KEYDOWN:
        if (!keyToHandlers(wParam, lParam, true))
            keyDown(wParam);
        return 0;
    case WM_KEYUP:
        keyToHandlers(wParam, lParam, false);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && self) {
            SetFocus(hwnd);
            InvokeHandler(self->onGotFocus);
            // Checked after the handler, so a control that the handler gave the focus to keeps it.
            if (!focus) {
                std::vector<ControlImpl*> chain;
                FocusChain(*this, chain);
                if (!chain.empty())
                    setFocusTo(chain.front());
            }
        }
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE && style.border && !style.closeButton)
            return 0;
        break;
    case WM_CLOSE: {
        // Closed by the user: the system menu, the close button, the task bar.
        auto* window = static_cast<Window*>(self);
        if (closingFromCode || !window)
            return 0;
        // Returning without the default procedure keeps the system window, which the default would
        // destroy. A close already under way is not asked about again.
        if (closing || !detail::Access::runCloseQuery(*window, UnloadMode::FromControlMenu))
            return 0;
        detail::Access::finishClose(*window);
        return 0;
    }
    // Only asks. Another program may still refuse the end of the session, so the close itself
    // waits for WM_ENDSESSION with a nonzero wParam.
    case WM_QUERYENDSESSION: {
        auto* window = static_cast<Window*>(self);
        if (!window || !open || closing)
            return TRUE;
        return detail::Access::runCloseQuery(*window, UnloadMode::FromSession) ? TRUE : FALSE;
    }
    case WM_ENDSESSION:
        if (wParam && self && open)
            detail::Access::finishClose(*static_cast<Window*>(self));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace {

// Makes the state without a system window. WindowCreated() counts the window as open to match the
// flag set here, and the last size equals the first, 320 by 240 pixels, so the starting size is
// not reported as a change.
std::unique_ptr<ControlImpl> MakeWindowImpl(const WindowStyle& style) {
    auto impl = std::make_unique<WindowImpl>();
    impl->style = style;
    impl->isCanvas = true;
    impl->visible = false;
    impl->open = true; // loaded from creation until closed
    impl->width = 4800;
    impl->height = 3600;
    impl->lastWidth = impl->width;
    impl->lastHeight = impl->height;
    return impl;
}

} // namespace

Window::Window(WindowStyle style) : Canvas(MakeWindowImpl(style)) {
    WindowCreated(*this);
}

bool PrimaryScreenPixels(int& left, int& top, int& width, int& height) {
    // On Windows the primary screen's top left corner is the origin of the screen coordinates.
    left = 0;
    top = 0;
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    return width > 0 && height > 0;
}

void Window::setIcon(const Picture& icon) {
    WindowImpl& d = Of(*this);
    d.icon = icon;
    d.applyIcon();
}

void Window::showModal() {
    WindowImpl& d = Of(*this);
    // The program's other windows take no input while this one is shown.
    const std::vector<HWND> disabled = DisableProgramWindows(d.hwnd);
    // Shared with the window and not read through it, because the window may be destroyed while
    // the loop runs. For the same reason d is not used after the loop.
    const auto done = std::make_shared<bool>(false);
    d.modalDone = done;
    show();
    // Runs until the window closes (or goes) or the program's loop is told to end.
    while (!*done && !QuitRequested())
        if (!HandleOneMessage(true))
            break;
    EnableWindows(disabled);
}

} // namespace qv::ui
