// Composing windows: each control draws itself into the window's picture, back to front.
#include "platform/ui/win32/ControlImpl.h"

#include <algorithm>
#include <cstring>

namespace qv::ui {

// GDI cannot delete a bitmap that is selected into a DC, so the DC's own first bitmap goes back in
// before ours is freed.
DrawingBuffer::~DrawingBuffer() {
    if (m_dc) {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

// The buffer grows but never shrinks: one of 800 by 600 asked for 400 by 900 becomes 800 by 900.
// The old pixels are not carried over, and a failed call leaves the old buffer usable.
bool DrawingBuffer::reserve(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (m_bitmap && m_rows.width >= width && m_rows.height >= height)
        return true;
    width = std::max(width, m_rows.width);
    height = std::max(height, m_rows.height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return false;
    if (!m_dc) {
        m_dc = CreateCompatibleDC(nullptr);
        if (!m_dc) {
            DeleteObject(bitmap);
            return false;
        }
        // Only this first selection returns the DC's own bitmap, which the destructor needs; later
        // ones would return ours.
        m_previous = SelectObject(m_dc, bitmap);
    } else {
        // Selecting the new bitmap releases the old one, which can then be deleted.
        SelectObject(m_dc, bitmap);
        DeleteObject(m_bitmap);
    }
    m_bitmap = bitmap;
    m_rows = {static_cast<uint32_t*>(bits), width, width, height};
    return true;
}

namespace {

RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{};
    if (!IntersectRect(&r, &a, &b))
        return RECT{0, 0, 0, 0};
    return r;
}

RECT Bounds(const PixelRows& rows) {
    return {0, 0, rows.width, rows.height};
}

} // namespace

void FillArea(const PaintTarget& target, const RECT& rect, const RECT& clip, COLORREF colour) {
    const RECT r = Intersection(Intersection(rect, clip), Bounds(target.rows));
    if (IsRectEmpty(&r))
        return;
    // GDI may still hold batched drawing calls; they must reach the bitmap before its memory is
    // written directly, or they could land on top afterwards.
    GdiFlush();
    const uint32_t pixel = PixelOf(colour);
    for (int y = r.top; y < r.bottom; ++y)
        std::fill(target.rows.row(y) + r.left, target.rows.row(y) + r.right, pixel);
}

void BlitPicture(const PaintTarget& target, const Picture& picture, POINT at, const RECT& clip) {
    const PixelRows from = RowsOf(picture);
    if (!from.first)
        return;
    const RECT area{at.x, at.y, at.x + from.width, at.y + from.height};
    const RECT r = Intersection(Intersection(area, clip), Bounds(target.rows));
    if (IsRectEmpty(&r))
        return;
    GdiFlush();
    const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * 4;
    // Clipping moves the start of the source too: with at.x = -10 and r.left = 0, each row is read
    // from column 10.
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(target.rows.row(y) + r.left, from.row(y - at.y) + (r.left - at.x), bytes);
}

// A surface, when there is one, stands for the whole control, and picture and back colour are not
// looked at.
void ControlImpl::paint(const PaintTarget& target, POINT origin, const RECT& clip) {
    if (!isCanvas)
        return;
    if (!surface.isNull()) {
        BlitPicture(target, surface, origin, clip);
        return;
    }
    const RECT whole{origin.x, origin.y, origin.x + pixelWidth(), origin.y + pixelHeight()};
    const RECT covered =
        picture.isNull() ? RECT{0, 0, 0, 0}
                         : Intersection(whole, RECT{origin.x, origin.y, origin.x + picture.width(),
                                                    origin.y + picture.height()});
    // The fill is skipped when the picture hides all of it. A 60-pixel-wide picture in a
    // 100-pixel-wide control fills all 100 columns, then overwrites the left 60.
    if (!EqualRect(&covered, &whole))
        FillArea(target, whole, clip, ColourRef(back));
    if (!IsRectEmpty(&covered))
        BlitPicture(target, picture, origin, Intersection(clip, covered));
}

namespace {
// Nothing sets this back to false, so focus marks stay hidden until the first NoteKeyboardUsed
// call and are allowed from then on.
bool g_keyboardUsed = false;
} // namespace

bool KeyboardUsed() {
    return g_keyboardUsed;
}
void NoteKeyboardUsed() {
    g_keyboardUsed = true;
}

void PaintFocusMark(const ControlImpl& c, const PaintTarget& target, POINT origin,
                    const RECT& clip) {
    if (!c.hasFocusMark || !g_keyboardUsed || !c.hasFocusNow())
        return;
    const int inset = c.focusMark.inset;
    // The outline's pixels, from the inset to the one before the far edge less the inset.
    const int x0 = origin.x + inset, y0 = origin.y + inset;
    const int x1 = origin.x + c.pixelWidth() - inset - 1;
    const int y1 = origin.y + c.pixelHeight() - inset - 1;
    // The four runs below need at least two pixels each way; on a thinner outline opposite sides
    // would fall on each other.
    if (x1 <= x0 || y1 <= y0)
        return;
    const RECT r = Intersection(clip, Bounds(target.rows));
    GdiFlush();
    const uint32_t first = PixelOf(ColourRef(c.focusMark.first));
    const uint32_t second = PixelOf(ColourRef(c.focusMark.second));
    // Dots of one pixel all round, every other one in the second colour.
    int step = 0;
    const auto dot = [&](int x, int y) {
        // The step advances for clipped dots too, so a partial repaint puts each colour where a
        // full one would.
        const bool on = step++ % 2 == 0;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            target.rows.row(y)[x] = on ? second : first;
    };
    // Each run stops short of the corner where the next begins, so no pixel is visited twice. From
    // (2, 2) to (7, 5) the runs are 5, 3, 5 and 3 dots; the total is always even, so the colours
    // still alternate where the outline closes.
    for (int x = x0; x < x1; ++x)
        dot(x, y0);
    for (int y = y0; y < y1; ++y)
        dot(x1, y);
    for (int x = x1; x > x0; --x)
        dot(x, y1);
    for (int y = y1; y > y0; --y)
        dot(x0, y);
}

// Parents paint before their children and siblings in list order, so later ones lie on top. An
// empty intersection ends the whole branch, since children are clipped to their parent. The root's
// own visible flag is not checked here.
void PaintTree(ControlImpl& root, const PaintTarget& target, POINT origin, const RECT& clip) {
    const RECT whole{origin.x, origin.y, origin.x + root.pixelWidth(),
                     origin.y + root.pixelHeight()};
    const RECT inside = Intersection(whole, clip);
    if (IsRectEmpty(&inside))
        return;
    root.paint(target, origin, inside);
    PaintFocusMark(root, target, origin, inside);
    for (ControlImpl* child : root.children) {
        if (!child->visible)
            continue;
        const RECT place = child->placeInContainer();
        PaintTree(*child, target, POINT{origin.x + place.left, origin.y + place.top}, inside);
    }
}

} // namespace qv::ui
