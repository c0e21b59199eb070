// Texts, colours, fonts and the program-wide pointer on Windows.
#include "platform/text/TextCase.h"
#include "platform/ui/FontMatch.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/win32/ControlImpl.h"
#include "platform/ui/win32/WindowImpl.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv::ui {

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                            nullptr, nullptr);
    return utf8;
}

COLORREF ColourRef(Colour c) {
    // A system colour by its index, which is the system's own numbering.
    if (c < 0)
        return GetSysColor(c & 0xFF);
    return RGB(RedOf(c), GreenOf(c), BlueOf(c));
}

namespace {

// Points to pixels at the 96 dots per inch that twips are counted in.
int PixelHeightOf(double points) {
    return -std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

HFONT MakeFont(const FontRecord& f) {
    LOGFONTW lf{};
    lf.lfHeight = PixelHeightOf(f.size);
    lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f.italic;
    lf.lfUnderline = f.underline;
    lf.lfStrikeOut = f.strikethrough;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::wstring face = Wide(f.name);
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// A device context for measuring text.
HDC MeasuringDc() {
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

struct KnownFont {
    FontRecord record;
    HFONT font{nullptr};
    int lineHeight{0};
    // Widths of single-line texts measured in this font, so that a title that many buttons
    // share is measured once.
    std::unordered_map<std::string, int> widths;
};

// Texts a font remembers widths for; when full, it starts again.
constexpr std::size_t MaxKnownWidths = 512;
// A screen's buttons, captions and tip pane use a handful of font specs; when more are in
// use than this, the oldest is made again when it is next asked for. Fonts are kept for the
// program's life once made, as drawn pictures of windows may still name them.
constexpr std::size_t MaxKnownFonts = 32;

std::vector<KnownFont>& KnownFonts() {
    static std::vector<KnownFont> fonts;
    return fonts;
}

KnownFont& KnownFontFor(const FontRecord& record) {
    std::vector<KnownFont>& known = KnownFonts();
    for (KnownFont& entry : known)
        if (entry.record == record)
            return entry;
    if (known.size() >= MaxKnownFonts) {
        DeleteObject(known.front().font);
        known.erase(known.begin());
    }
    KnownFont entry;
    entry.record = record;
    entry.font = MakeFont(record);
    HDC dc = MeasuringDc();
    const HGDIOBJ previous =
        SelectObject(dc, entry.font ? entry.font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    entry.lineHeight = metrics.tmHeight;
    known.push_back(std::move(entry));
    return known.back();
}

} // namespace

HFONT FontOf(const FontRecord& font) {
    return KnownFontFor(font).font;
}

int LineWidthPixels(const FontRecord& record, std::string_view line) {
    KnownFont& known = KnownFontFor(record);
    const auto found = known.widths.find(std::string(line));
    if (found != known.widths.end())
        return found->second;
    const std::wstring wide = Wide(line);
    HDC dc = MeasuringDc();
    const HGDIOBJ previous = SelectObject(dc, known.font);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, previous);
    if (known.widths.size() >= MaxKnownWidths)
        known.widths.clear();
    known.widths.emplace(line, size.cx);
    return size.cx;
}

int LineHeightPixels(const FontRecord& record) {
    return KnownFontFor(record).lineHeight;
}

namespace {

// The face the font mapper draws a name with.
std::string FaceFor(const std::string& name) {
    FontRecord record;
    record.name = name;
    HDC dc = MeasuringDc();
    const HGDIOBJ previous = SelectObject(dc, FontOf(record));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, previous);
    return Narrow(face);
}

} // namespace

FontMatch MatchFont(const std::string& name) {
    FontMatch match;
    match.face = FaceFor(name);
    // "System" and "MS Sans Serif" are the system's own. Any other name is found when it is
    // drawn in its own face or in one that the system puts in its place for it (a font
    // substitute, or wine's faces of the host); it is substituted when it gets the face that
    // a name no font has gets.
    const bool chosen = EqualsNoCase(name, "System") || EqualsNoCase(name, "MS Sans Serif");
    if (chosen || EqualsNoCase(match.face, name))
        return match;
    static const std::string fallback = FaceFor("\x01no such face");
    match.substituted = EqualsNoCase(match.face, fallback);
    return match;
}

namespace {

struct ProgramPointerState {
    PointerImage image;
    PointerShape shape{PointerShape::Default};
    HCURSOR custom{nullptr};
};

ProgramPointerState& PointerState() {
    static ProgramPointerState state;
    return state;
}

// A cursor of the pointer image: pixels of the transparent colour show what lies behind.
HCURSOR CursorOf(const PointerImage& pointer) {
    const PixelRows rows = RowsOf(pointer.image);
    if (!rows.first)
        return nullptr;
    const int w = rows.width, h = rows.height;
    const uint32_t key = PixelOf(ColourRef(pointer.transparent)) & 0xFFFFFF;
    std::vector<uint32_t> colour(static_cast<std::size_t>(w) * h);
    // The mask: one bit a pixel, rows padded to 16 bits, set where the pixel is see-through.
    const int maskStride = (w + 15) / 16 * 2;
    std::vector<uint8_t> mask(static_cast<std::size_t>(maskStride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = rows.row(y)[x] & 0xFFFFFF;
            if (p == key)
                mask[static_cast<std::size_t>(y) * maskStride + x / 8] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
            else
                colour[static_cast<std::size_t>(y) * w + x] = p;
        }
    HBITMAP maskBitmap = CreateBitmap(w, h, 1, 1, mask.data());
    HBITMAP colourBitmap = CreateBitmap(w, h, 1, 32, colour.data());
    ICONINFO info{};
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(pointer.hotX);
    info.yHotspot = static_cast<DWORD>(pointer.hotY);
    info.hbmMask = maskBitmap;
    info.hbmColor = colourBitmap;
    HCURSOR cursor = maskBitmap && colourBitmap ? CreateIconIndirect(&info) : nullptr;
    if (maskBitmap)
        DeleteObject(maskBitmap);
    if (colourBitmap)
        DeleteObject(colourBitmap);
    return cursor;
}

// Shows the pointer now when it is over one of the program's windows.
void ApplyPointer() {
    POINT at{};
    if (!GetCursorPos(&at))
        return;
    if (WindowOfHandle(WindowFromPoint(at)))
        SetCursor(ProgramCursor());
}

} // namespace

HCURSOR ProgramCursor() {
    ProgramPointerState& s = PointerState();
    if (s.shape == PointerShape::Custom) {
        if (!s.custom)
            s.custom = CursorOf(s.image);
        if (s.custom)
            return s.custom;
    }
    return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
}

void SetProgramPointerImage(const PointerImage& image) {
    ProgramPointerState& s = PointerState();
    s.image = image;
    if (s.custom)
        DestroyCursor(s.custom);
    s.custom = nullptr;
    if (s.shape == PointerShape::Custom)
        ApplyPointer();
}

void SetProgramPointer(PointerShape shape) {
    if (shape == PointerState().shape)
        return;
    PointerState().shape = shape;
    ApplyPointer();
}

PointerShape ProgramPointer() {
    return PointerState().shape;
}

} // namespace qv::ui
