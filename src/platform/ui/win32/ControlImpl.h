#pragma once

// The Windows side of the window layer. Only top-level windows are windows of the system;
// the controls inside them are drawn by the window they lie in, front to back as they are
// stacked, into a picture of the window that is then put on the screen in one piece. So a
// transparent label shows what lies behind it, and a window looks the same whatever its
// controls are.
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"
#include "platform/ui/detail/ControlState.h"
#include "platform/ui/detail/Handlers.h"
#include "platform/ui/detail/PixelRows.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace qv::ui {

struct PictureBudgetShare;
struct WindowImpl;

struct PictureData {
    int width{0};
    int height{0};
    std::vector<uint32_t> pixels; // rows top-down, 0xFFRRGGBB
    // A picture decoded from a file: its share of the budget of decoded pictures, held until
    // the last copy of these pixels is gone, and whether the loader may hand the same data
    // to later loads of the file (then it is never written to in place).
    std::shared_ptr<PictureBudgetShare> budget;
    bool sharedByLoader{false};
};

// A picture of that size, its pixels not set.
Picture NewPicture(int width, int height);
const PictureData* DataOf(const Picture& picture);
// The pixels of a picture, to be read only.
PixelRows RowsOf(const Picture& picture);
// The pixels of a picture, for writing: copied first when they are shared.
PixelRows WritableRowsOf(Picture& picture);

// UTF-8 and the system's UTF-16.
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// A colour as GDI takes it; system colours are the system's.
COLORREF ColourRef(Colour colour);
inline uint32_t PixelOf(COLORREF c) {
    return 0xFF000000u | uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

struct FontRecord;
// The font for a record, made once and kept.
HFONT FontOf(const FontRecord& font);

// A picture being drawn into: its pixels and a device context that draws on them.
struct PaintTarget {
    HDC dc{nullptr};
    PixelRows rows;
};

// A 32-bit picture that GDI draws on, for composing a window or a snapshot.
class DrawingBuffer {
public:
    DrawingBuffer() = default;
    ~DrawingBuffer();
    DrawingBuffer(const DrawingBuffer&) = delete;
    DrawingBuffer& operator=(const DrawingBuffer&) = delete;
    // Makes the buffer at least this large; false when it cannot be made.
    bool reserve(int width, int height);
    PaintTarget target() const { return {m_dc, m_rows}; }

private:
    HDC m_dc{nullptr};
    HBITMAP m_bitmap{nullptr};
    HGDIOBJ m_previous{nullptr};
    PixelRows m_rows;
};

struct ControlImpl : ControlState {
    ~ControlImpl() override;

    void applyFont() override { invalidate(); }
    void applyColours() override { invalidate(); }
    void applyGeometry() override;
    void applyVisible() override;
    void applyEnabled() override;
    void applyToolTip() override {}
    void applyContainer() override;
    void bringToFront() override;
    void refresh() override { invalidate(); }
    bool takeFocus() override;
    bool hasFocusNow() const override;
    // Tab stops are the program's own (its key handlers move the focus); Windows' own
    // accessibility reads the system window only.
    void applyTabStop() override {}
    void applyAccessibleName() override {}
    void applyText() override { invalidate(); }
    void applyAlignment() override { invalidate(); }
    void applyBorder() override { invalidate(); }

    void redrawSurface() override;
    Picture surfaceImage() override;
    Colour surfacePixel(int x, int y) override;
    void setSurfacePixel(int x, int y, Colour colour) override;
    void copyToSurface(const Picture& source, int dx, int dy, int dw, int dh, int sx, int sy,
                       int sw, int sh, uint32_t rop) override;

    // Draws the control itself (not what lies in it) with its top left at `origin`, inside
    // `clip` (both in the target's pixels).
    virtual void paint(const PaintTarget& target, POINT origin, const RECT& clip);
    // Whether the control takes the focus from a press or the tab key.
    virtual bool takesFocus() const { return false; }
    virtual void focusChanged(bool /*has*/) {}
    virtual void keyDown(WPARAM /*key*/) {}
    // Pointer events before they reach the handlers (push buttons are pressed by them).
    virtual void pointerPressed() {}
    virtual void pointerReleased(bool /*inside*/) {}

    // Where the control lies: in its container (pixels), and in its top-level window.
    RECT placeInContainer() const;
    POINT originInWindow() const;
    RECT rectInWindow() const;
    bool shownOnScreen() const; // it and every container visible
    WindowImpl* topLevel() const;
    // The container's impl, none for a top-level window or after the container has gone.
    ControlImpl* parent{nullptr};
    // What lies in the control, back to front.
    std::vector<ControlImpl*> children;

    // Marks what the control covers as needing to be drawn again.
    void invalidate();
    void invalidateRect(const RECT& inWindow);
    RECT lastRect{0, 0, 0, 0};

    // Canvases. The persistent image is made when something reads or draws on it; until
    // then the canvas shows its background colour with its picture at the top left. Where
    // the picture has the canvas's size the image shares its pixels until drawn on.
    Picture surface;
    bool surfaceDrawn{false}; // the surface holds drawings, not only colour and picture
    const Picture& readSurface();
    Picture& drawingSurface();
    void resizeSurface();

    // Puts a new control in front of what lies in its container.
    void attachTo(Canvas& container);
};

// Focus marks show from the first key the program handles on, as the system shows them.
bool KeyboardUsed();
void NoteKeyboardUsed();
// Draws the focus mark of a canvas that has the focus, over the canvas at `origin`.
void PaintFocusMark(const ControlImpl& c, const PaintTarget& target, POINT origin,
                    const RECT& clip);

// Draws `root` and what lies in it, its top left at `origin` of the target, inside `clip`.
void PaintTree(ControlImpl& root, const PaintTarget& target, POINT origin, const RECT& clip);

// Copies pixels of a picture into the target at `at`, inside `clip`.
void BlitPicture(const PaintTarget& target, const Picture& picture, POINT at, const RECT& clip);
void FillArea(const PaintTarget& target, const RECT& rect, const RECT& clip, COLORREF colour);

// The control under a point of a window (pixels in the window), the deepest one that takes
// pointer events; the window itself when no control does.
ControlImpl* ControlAt(ControlImpl& window, POINT point);

// Whether the program draws its windows in memory only.
bool Offscreen();

} // namespace qv::ui
