#include "platform/ui/PictureFile.h"
#include "platform/ui/detail/ControlImpl.h"
#include "support/BmpFile.h"
#include "support/ScratchDir.h"

#include <QImageReader>
#include <gtest/gtest.h>

namespace qv::ui {
namespace {

std::vector<uint32_t> Gradient(int width, int height) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(Rgb(x * 40 % 256, y * 70 % 256, (x + y) * 25 % 256));
    return pixels;
}

// The same file stored top-down: a negative height and the rows in the other order.
std::string TopDown(const std::string& bottomUp, int width, int height) {
    std::string out = bottomUp.substr(0, 54);
    const int32_t negative = -height;
    for (int i = 0; i < 4; ++i)
        out[22 + i] = static_cast<char>((static_cast<uint32_t>(negative) >> (8 * i)) & 0xFF);
    const std::size_t stride = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
    for (int row = height - 1; row >= 0; --row)
        out += bottomUp.substr(54 + row * stride, stride);
    return out;
}

// 24-bit bitmaps are decoded by the loader itself: pixel for pixel what the toolkit's decoder
// gives, for every row padding and both row orders.
TEST(PictureFile, PlainBitmapsDecodeAsTheToolkitDoes) {
    test::ScratchDir dir;
    for (int width : {1, 2, 3, 4, 5, 17}) {
        const int height = 3;
        const std::string bottomUp = test::BmpFile(width, height, 24, Gradient(width, height));
        for (const std::string& bytes : {bottomUp, TopDown(bottomUp, width, height)}) {
            SCOPED_TRACE(width);
            dir.write("p.bmp", bytes);
            const Picture loaded = LoadPictureFile(dir.dosFile("p.bmp"));
            ASSERT_FALSE(loaded.isNull());
            QImage expected = QImageReader(QString::fromStdString(dir.file("p.bmp"))).read();
            expected = expected.convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(*ImageOf(loaded), expected);
            EXPECT_EQ(loaded.pixel(0, 0), Rgb(0, 0, 0));
            EXPECT_EQ(loaded.pixel(width - 1, 2), Gradient(width, height).back());
        }
    }
}

} // namespace
} // namespace qv::ui
