/*
 * Checks the pixel format of pictures, the independence of copies, and stretched copying from one
 * picture to another. The stretch cases draw from a source whose pixels are numbered, so the
 * expected grid shows which source pixel landed in each place. Negative extents run backwards from
 * the start pixel and mirror the result, and pixels outside either picture are skipped. The last
 * tests cover copying a picture onto itself and the refusal of other raster operations.
 */
#include "platform/base/Error.h"
#include "platform/ui/Picture.h"

#include <gtest/gtest.h>
#include <vector>

namespace qv::ui {
namespace {

// A picture whose pixel (x, y) holds the colour 10 * y + x (as red), so that every source
// pixel can be told apart.
Picture Numbered(int w, int h) {
    Picture p = Picture::Filled(w, h, 0);
    // The values stay distinct up to ten columns: in an eleventh, (10, 0) would equal (0, 1).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, 10 * y + x);
    return p;
}

std::vector<std::vector<int>> Pixels(const Picture& p) {
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(p.height()));
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            rows[static_cast<std::size_t>(y)].push_back(p.pixel(x, y));
    return rows;
}

using Grid = std::vector<std::vector<int>>;

TEST(Picture, PixelsAreBlueGreenRed) {
    Picture p = Picture::Filled(2, 2, Rgb(10, 20, 30));
    // Red is the lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E, giving 0x1E140A.
    EXPECT_EQ(p.pixel(1, 1), 0x1E140A);
    p.setPixel(0, 1, 0x00FF0000);
    EXPECT_EQ(p.pixel(0, 1), Rgb(0, 0, 255));
    // Reading outside the picture gives -1, which no 24-bit colour equals.
    EXPECT_EQ(p.pixel(2, 0), -1);
    EXPECT_EQ(p.pixel(-1, 0), -1);
    p.setPixel(5, 5, 0); // outside: nothing
    EXPECT_TRUE(Picture().isNull());
}

TEST(Picture, CopiesKeepTheirOwnPixels) {
    Picture a = Picture::Filled(1, 1, 1);
    Picture b = a;
    // Writing to the copy has to separate it from the original, whose pixel stays 1.
    b.setPixel(0, 0, 2);
    EXPECT_EQ(a.pixel(0, 0), 1);
    EXPECT_EQ(b.pixel(0, 0), 2);
}

struct StretchCase {
    const char* name;
    int dstW, dstH;
    int dx, dy, dw, dh;
    int sx, sy, sw, sh;
    Grid expected;
};

class StretchCopyTest : public testing::TestWithParam<StretchCase> {};

TEST_P(StretchCopyTest, PixelForPixel) {
    const StretchCase& c = GetParam();
    const Picture src = Numbered(4, 3);
    // The source holds 0 to 3, 10 to 13 and 20 to 23, so a 99 in the result marks a pixel that was
    // not written.
    Picture dst = Picture::Filled(c.dstW, c.dstH, 99);
    StretchCopy(dst, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
    EXPECT_EQ(Pixels(dst), c.expected) << c.name;
}

// In "clipped", destination (1, 1) takes source (2, 0), which is 2, and (2, 1) takes (3, 0), which
// is 3; row 0 and column 0 lie before the start and stay 99.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchCopyTest,
    testing::Values(
        StretchCase{"same size", 4, 3, 0, 0, 4, 3, 0, 0, 4, 3,
                    Grid{{0, 1, 2, 3}, {10, 11, 12, 13}, {20, 21, 22, 23}}},
        // The bevel's turned copy: destination from its last pixel backwards over the whole
        // picture, source its first W - 1 columns and H - 1 rows. Column i takes source
        // floor((2i + 1) * 3 / 8): 0, 1, 1, 2; row j floor((2j + 1) * 2 / 6): 0, 1, 1.
        StretchCase{"turned, one short", 4, 3, 3, 2, -4, -3, 0, 0, 3, 2,
                    Grid{{12, 11, 11, 10}, {12, 11, 11, 10}, {2, 1, 1, 0}}},
        StretchCase{"turned, full", 4, 3, 3, 2, -4, -3, 0, 0, 4, 3,
                    Grid{{23, 22, 21, 20}, {13, 12, 11, 10}, {3, 2, 1, 0}}},
        StretchCase{"mirrored by the source", 4, 1, 0, 0, 4, 1, 3, 0, -4, 1, Grid{{3, 2, 1, 0}}},
        StretchCase{"both negative: upright", 4, 1, 3, 0, -4, 1, 3, 0, -4, 1, Grid{{0, 1, 2, 3}}},
        // Shrinking samples the centre: floor((2i + 1) * 4 / 4) = 1, 3.
        StretchCase{"halved", 2, 1, 0, 0, 2, 1, 0, 0, 4, 1, Grid{{1, 3}}},
        StretchCase{"doubled", 8, 1, 0, 0, 8, 1, 0, 0, 4, 1, Grid{{0, 0, 1, 1, 2, 2, 3, 3}}},
        // Parts outside either picture are left alone.
        StretchCase{"clipped", 3, 2, 1, 1, 4, 3, 2, 0, 4, 3, Grid{{99, 99, 99}, {99, 2, 3}}},
        StretchCase{"empty extent", 2, 1, 0, 0, 0, 1, 0, 0, 4, 1, Grid{{99, 99}}}),
    [](const auto& info) {
        // Test names may not hold spaces or punctuation, so "turned, full" becomes "turned__full".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(StretchCopy, ASourceThatIsTheDestinationIsReadAsItWas) {
    Picture p = Numbered(4, 1);
    // Copying pixel by pixel in place would read values already overwritten and give 0, 1, 1, 0,
    // so the source has to be kept as it was until the copy is done.
    StretchCopy(p, 3, 0, -4, 1, p, 0, 0, 4, 1);
    EXPECT_EQ(Pixels(p), (Grid{{3, 2, 1, 0}}));
}

TEST(StretchCopy, OnlyThePlainCopyIsSupported) {
    Picture p = Numbered(2, 2);
    try {
        // Size and position are valid here, so the raster operation alone causes error 5.
        StretchCopy(p, 0, 0, 2, 2, p, 0, 0, 2, 2, 0x00EE0086);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 5);
    }
}

} // namespace
} // namespace qv::ui
