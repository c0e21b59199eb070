#include "platform/ui/PictureBox.h"
#include "platform/ui/Window.h"
#include "shell/QVBitmapUtils.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using ui::Colour;
using ui::Rgb;

constexpr int W = 24, H = 14, Edge = 5;

struct Faces {
    ui::Window window;
    ui::PictureBox src{window};
    ui::PictureBox dst{window};

    explicit Faces(Colour fill) {
        for (ui::PictureBox* p : {&src, &dst}) {
            p->setScaleMode(ui::ScaleMode::Pixels);
            p->move(0, 0, W * ui::TwipsPerPixel, H * ui::TwipsPerPixel);
        }
        src.setBackColour(fill);
        dst.setBackColour(Rgb(1, 2, 3));
    }
};

Colour Grey(int v) {
    return Rgb(v, v, v);
}

// The shaded colour of (x, y) by region: bands light or dark, the top-right and bottom-left
// squares split on their anti-diagonal, the inside unchanged.
Colour Expected(int x, int y, int edge, Colour inside, Colour light, Colour dark,
                Colour upperTriangle, Colour lowerTriangle) {
    const bool top = y < edge, bottom = y >= H - edge, left = x < edge, right = x >= W - edge;
    if (right && top)
        return (x - (W - edge)) + y < edge ? upperTriangle : lowerTriangle;
    if (left && bottom)
        return x + (y - (H - edge)) < edge ? upperTriangle : lowerTriangle;
    if (top || left)
        return light;
    if (bottom || right)
        return dark;
    return inside;
}

TEST(QVBitmapUtilsTest, BevelShadesTheBandsAndCornersOfTheExamples) {
    struct Case {
        const char* name;
        int fill;
        int light, dark, upper, lower;
    };
    const Case cases[] = {
        {"grey", 128, 168, 88, 168, 88},
        // The light bands clamp at 255; the corner squares went up (clamped) then down.
        {"white", 255, 255, 215, 255, 175},
    };
    for (const Case& c : cases) {
        Faces faces(Grey(c.fill));
        BevelBitmap(faces.src, faces.dst, Edge, 40);
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
                ASSERT_EQ(faces.src.pixel(x, y),
                          Expected(x, y, Edge, Grey(c.fill), Grey(c.light), Grey(c.dark),
                                   Grey(c.upper), Grey(c.lower)))
                    << c.name << " at " << x << "," << y;
    }
}

TEST(QVBitmapUtilsTest, ChannelsAreShadedAndClampedEachOnItsOwn) {
    Faces faces(Rgb(250, 20, 100));
    BevelBitmap(faces.src, faces.dst, Edge, 40);
    EXPECT_EQ(faces.src.pixel(10, 0), Rgb(255, 60, 140));
    EXPECT_EQ(faces.src.pixel(10, H - 1), Rgb(210, 0, 60));
    EXPECT_EQ(faces.src.pixel(10, 7), Rgb(250, 20, 100));
}

// Destination pixel i, counted from the far edge, samples source pixel
// floor((2i + 1) * (W - 1) / (2 * W)): the first W - 1 columns and H - 1 rows stretched.
Colour TurnedSource(const ui::PictureBox& src, int x, int y) {
    const int i = W - 1 - x, j = H - 1 - y;
    return src.pixel((2 * i + 1) * (W - 1) / (2 * W), (2 * j + 1) * (H - 1) / (2 * H));
}

TEST(QVBitmapUtilsTest, DestinationHoldsTheShadedFaceTurnedBy180Degrees) {
    for (int edge : {Edge, 0}) {
        Faces faces(Grey(128));
        BevelBitmap(faces.src, faces.dst, static_cast<int16_t>(edge), 40);
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
                ASSERT_EQ(faces.dst.pixel(x, y), TurnedSource(faces.src, x, y))
                    << "edge " << edge << " at " << x << "," << y;
    }
    Faces faces(Grey(128));
    BevelBitmap(faces.src, faces.dst, Edge, 40);
    // Pressed look: light along the bottom and the right, dark along the top and the left.
    EXPECT_EQ(faces.dst.pixel(10, H - 1), Grey(168));
    EXPECT_EQ(faces.dst.pixel(W - 1, 7), Grey(168));
    EXPECT_EQ(faces.dst.pixel(10, 0), Grey(88));
    EXPECT_EQ(faces.dst.pixel(0, 7), Grey(88));
}

TEST(QVBitmapUtilsTest, EdgeZeroChangesNoPixel) {
    Faces faces(Grey(128));
    BevelBitmap(faces.src, faces.dst, 0, 40);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            ASSERT_EQ(faces.src.pixel(x, y), Grey(128));
}

} // namespace
} // namespace qv
