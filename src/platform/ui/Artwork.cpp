#include "platform/ui/Artwork.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

// The program's own pictures, drawn pixel by pixel so that every build shows the same ones.
namespace qv::ui {

namespace {

// Colours of the standard 16-colour palette that the drawings use.
constexpr Colour Black = Rgb(0, 0, 0);
constexpr Colour White = Rgb(255, 255, 255);
constexpr Colour Silver = Rgb(192, 192, 192);
constexpr Colour Grey = Rgb(128, 128, 128);
constexpr Colour Teal = Rgb(0, 128, 128);
constexpr Colour Aqua = Rgb(0, 255, 255);
constexpr Colour Navy = Rgb(0, 0, 128);

// Whether a point lies in a shape; points are pixel centres (x + 0.5, y + 0.5).
using Shape = std::function<bool(double x, double y)>;

// Fills the pixels whose centres lie in the shape and, with an outline colour, draws the
// ones of them next to a pixel outside it in that colour.
void Paint(Picture& p, const Shape& inside, Colour fill, const Colour* outline = nullptr) {
    const int w = p.width(), h = p.height();
    std::vector<char> in(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            in[static_cast<std::size_t>(y) * w + x] = inside(x + 0.5, y + 0.5);
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && in[static_cast<std::size_t>(y) * w + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!at(x, y))
                continue;
            const bool edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
            p.setPixel(x, y, outline && edge ? *outline : fill);
        }
}

Shape Circle(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
}

// The sector of a circle from `from` degrees, `span` degrees counter-clockwise (0 at three
// o'clock).
Shape Sector(double cx, double cy, double r, double from, double span) {
    return [=](double x, double y) {
        if (std::hypot(x - cx, y - cy) > r)
            return false;
        double a = std::atan2(cy - y, x - cx) * 180 / std::numbers::pi - from;
        a = std::fmod(a, 360);
        if (a < 0)
            a += 360;
        return a <= span;
    };
}

Shape RoundedRect(double left, double top, double width, double height, double radius) {
    return [=](double x, double y) {
        if (x < left || y < top || x > left + width || y > top + height)
            return false;
        const double cx = std::clamp(x, left + radius, left + width - radius);
        const double cy = std::clamp(y, top + radius, top + height - radius);
        return std::hypot(x - cx, y - cy) <= radius;
    };
}

Shape Polygon(std::vector<std::pair<double, double>> corners) {
    return [corners = std::move(corners)](double x, double y) {
        bool in = false;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const auto [xi, yi] = corners[i];
            const auto [xj, yj] = corners[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
}

Shape Union(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](double x, double y) {
        for (const Shape& s : shapes)
            if (s(x, y))
                return true;
        return false;
    };
}

// A compact disc centred at (c, c) with outer radius r, its two shining sectors turned by
// `angle` degrees.
void DrawDisc(Picture& p, double c, double r, int angle) {
    Paint(p, Circle(c, c, r), Silver, &Grey);
    const double inner = r - 1;
    Paint(p, Sector(c, c, inner, angle, 35), White);
    Paint(p, Sector(c, c, inner, angle + 180, 35), White);
    Paint(p, Sector(c, c, inner, angle + 35, 12), Aqua);
    Paint(p, Sector(c, c, inner, angle + 215, 12), Aqua);
    const double ring = r / 3;
    Paint(p, Circle(c, c, ring), Grey, &Navy);
    Paint(p, Circle(c, c, ring / 2), Teal);
}

} // namespace

PointerImage PointingHandPointer() {
    PointerImage pointer;
    pointer.transparent = Rgb(255, 0, 255);
    pointer.image = Picture::Filled(32, 32, pointer.transparent);
    const Shape hand = Union({
        RoundedRect(10, 1, 5, 19, 2),  // raised index finger, tip at (12, 1)
        RoundedRect(15, 10, 4, 10, 2), // folded fingers
        RoundedRect(19, 11, 4, 10, 2), RoundedRect(23, 13, 4, 9, 2),
        RoundedRect(8, 16, 19, 14, 3),                  // palm
        Polygon({{10, 20}, {5, 14}, {2, 16}, {8, 26}}), // thumb
    });
    Paint(pointer.image, hand, White, &Black);
    pointer.hotX = 12;
    pointer.hotY = 1;
    return pointer;
}

Picture ProgramIcon() {
    Picture icon = Picture::Filled(32, 32, Teal);
    DrawDisc(icon, 16, 14, 30);
    return icon;
}

Picture TurningDiscFrame(int step) {
    Picture frame = Picture::Filled(64, 64, Teal);
    // A quarter turn between frames; the disc looks the same after half a turn.
    DrawDisc(frame, 32, 26, 90 - 45 * (step & 3));
    return frame;
}

} // namespace qv::ui
