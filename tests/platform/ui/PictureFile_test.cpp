#include "platform/ui/PictureFile.h"
#include "platform/ui/detail/ControlImpl.h"
#include "support/BmpFile.h"
#include "support/GifFile.h"
#include "support/ScratchDir.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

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

// What the toolkit's own decoder makes of a file's bytes, as RGB32.
QImage ToolkitImage(const std::string& bytes) {
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImage image = QImageReader(&buffer).read();
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Every depth and compression that the toolkit reads, with each kind of info header, loads
// with its rows stored top-down (a negative height) as it does bottom-up: pixel for pixel
// what the toolkit decodes from the bottom-up file, which for every depth but 16 bits (whose
// 5-bit channels the toolkit scales in its own way) is exactly the colours written.
TEST(PictureFile, TopDownBitmapsOfEveryDepthAndCompressionLoad) {
    test::ScratchDir dir;
    const uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF, black = 0,
                   yellow = 0x00FFFF;
    const int width = 5, height = 3;
    const std::vector<uint32_t> colours = {red,  green, blue,  white, black, yellow, red,  red,
                                           blue, blue,  white, white, white, black,  green};
    const std::vector<uint32_t> mono = {black, white, black, white, white, black, black, white,
                                        white, white, white, black, black, black, white};
    struct Kind {
        int bpp, compression;
    };
    const Kind kinds[] = {{1, test::BmpRgb},        {4, test::BmpRgb},  {4, test::BmpRle4},
                          {8, test::BmpRgb},        {8, test::BmpRle8}, {16, test::BmpRgb},
                          {16, test::BmpBitFields}, {24, test::BmpRgb}, {32, test::BmpRgb},
                          {32, test::BmpBitFields}};
    int loaded = 0;
    for (int headerSize : {12, 40, 64, 108, 124}) {
        for (const Kind& kind : kinds) {
            if (headerSize == 12 && kind.compression != test::BmpRgb)
                continue; // the OS/2 1.x header has no compression field
            SCOPED_TRACE(testing::Message() << headerSize << "-byte header, " << kind.bpp
                                            << " bits, compression " << kind.compression);
            const std::vector<uint32_t>& pixels = kind.bpp == 1 ? mono : colours;
            std::vector<uint32_t> palette;
            if (kind.bpp == 1)
                palette = {black, white};
            else if (kind.bpp <= 8)
                palette = {red, green, blue, white, black, yellow};
            // Full palettes: the OS/2 1.x header cannot say that fewer colours are used.
            palette.resize(kind.bpp <= 8 ? std::size_t{1} << kind.bpp : 0, 0x808080);
            const std::string bottomUp = test::BmpFile(width, height, kind.bpp, pixels, palette,
                                                       {headerSize, kind.compression, false});
            const std::string topDown = test::BmpFile(width, height, kind.bpp, pixels, palette,
                                                      {headerSize, kind.compression, true});
            const QImage expected = ToolkitImage(bottomUp);
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(ToolkitImage(topDown), expected);
            for (const std::string& bytes : {bottomUp, topDown}) {
                dir.write("p.bmp", bytes);
                const Picture picture = LoadPictureFile(dir.dosFile("p.bmp"));
                ASSERT_FALSE(picture.isNull()) << (&bytes == &topDown ? "top-down" : "bottom-up");
                EXPECT_EQ(*ImageOf(picture), expected);
                for (int i = 0; i < width * height && kind.bpp != 16; ++i) {
                    EXPECT_EQ(static_cast<uint32_t>(picture.pixel(i % width, i / width)),
                              pixels[static_cast<std::size_t>(i)])
                        << "pixel " << i;
                }
                ++loaded;
            }
        }
    }
    EXPECT_EQ(loaded, 2 * (6 + 4 * 10));
}

// Ten loads of one file, as ten overlay entries naming it make, decode it once: every
// picture shares the same pixels, and the budget counts them once.
TEST(PictureFile, AFileIsDecodedOnceWhileAPictureOfItIsAlive) {
    test::ScratchDir dir;
    QImage noise(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            noise.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) & 0xFF));
    ASSERT_TRUE(noise.save(QString::fromStdString(dir.file("p.png")), "PNG"));
    ASSERT_TRUE(noise.save(QString::fromStdString(dir.file("p.jpg")), "JPEG"));
    dir.write("p.bmp", test::BmpFile(40, 30, 24, std::vector<uint32_t>(1200, 0x336699)));
    dir.write("p8.bmp", test::BmpFile(40, 30, 8, std::vector<uint32_t>(1200, 0x336699), {0x336699},
                                      {40, test::BmpRle8, true}));
    dir.write("p.gif", test::GifFile(40, 30));
    // A link changes the file's stamps: all are made first.
    for (const char* name : {"p.bmp", "p8.bmp", "p.png", "p.jpg", "p.gif"})
        std::filesystem::create_hard_link(dir.file(name), dir.file(std::string("link-") + name));
    const int64_t before = LoadedPictureBytes();
    for (const char* name : {"p.bmp", "p8.bmp", "p.png", "p.jpg", "p.gif"}) {
        SCOPED_TRACE(name);
        std::vector<Picture> pictures;
        for (int i = 0; i < 10; ++i)
            pictures.push_back(LoadPictureFile(dir.dosFile(name)));
        ASSERT_FALSE(pictures[0].isNull());
        for (const Picture& p : pictures)
            EXPECT_EQ(ImageOf(p)->constBits(), ImageOf(pictures[0])->constBits());
        EXPECT_EQ(LoadedPictureBytes() - before, 40 * 30 * 4);
        // The same file by another name is the same file.
        const Picture linked = LoadPictureFile(dir.dosFile(std::string("link-") + name));
        EXPECT_EQ(ImageOf(linked)->constBits(), ImageOf(pictures[0])->constBits());
    }
    EXPECT_EQ(LoadedPictureBytes(), before);
    // With every picture of it gone, nothing of the file is kept: a load decodes it again.
    const Picture again = LoadPictureFile(dir.dosFile("p.bmp"));
    EXPECT_EQ(LoadedPictureBytes() - before, 40 * 30 * 4);
}

// A file written again, even within the same tick of the file system's clock and at the
// same size, is decoded again; the pictures of its old content keep their pixels.
TEST(PictureFile, AChangedFileIsDecodedAgain) {
    test::ScratchDir dir;
    auto bitmap = [](uint32_t colour) {
        return test::BmpFile(4, 4, 24, std::vector<uint32_t>(16, colour));
    };
    dir.write("p.bmp", bitmap(0x0000FF));
    const Picture red = LoadPictureFile(dir.dosFile("p.bmp"));
    dir.write("p.bmp", bitmap(0x00FF00)); // same size
    const Picture green = LoadPictureFile(dir.dosFile("p.bmp"));
    dir.write("p.bmp", test::BmpFile(5, 4, 24, std::vector<uint32_t>(20, 0xFF0000)));
    const Picture blue = LoadPictureFile(dir.dosFile("p.bmp"));
    // Replaced by another file under the same name.
    dir.write("q.bmp", bitmap(0xFFFFFF));
    std::filesystem::rename(dir.file("q.bmp"), dir.file("p.bmp"));
    const Picture white = LoadPictureFile(dir.dosFile("p.bmp"));
    ASSERT_FALSE(red.isNull() || green.isNull() || blue.isNull() || white.isNull());
    EXPECT_EQ(red.pixel(1, 1), Rgb(255, 0, 0));
    EXPECT_EQ(green.pixel(1, 1), Rgb(0, 255, 0));
    EXPECT_EQ(blue.pixel(1, 1), Rgb(0, 0, 255));
    EXPECT_EQ(blue.width(), 5);
    EXPECT_EQ(white.pixel(1, 1), Rgb(255, 255, 255));
    // An unchanged file is still shared.
    EXPECT_EQ(ImageOf(LoadPictureFile(dir.dosFile("p.bmp")))->constBits(),
              ImageOf(white)->constBits());
}

// Drawing on a loaded picture changes that picture alone: the other pictures of the file
// and later loads of it keep the file's pixels.
TEST(PictureFile, WritingToALoadedPictureLeavesOtherLoadsAlone) {
    test::ScratchDir dir;
    dir.write("p.bmp", test::BmpFile(4, 4, 24, std::vector<uint32_t>(16, 0x0000FF)));
    Picture drawn = LoadPictureFile(dir.dosFile("p.bmp"));
    const Picture kept = LoadPictureFile(dir.dosFile("p.bmp"));
    drawn.setPixel(1, 1, Rgb(0, 0, 0));
    EXPECT_EQ(drawn.pixel(1, 1), Rgb(0, 0, 0));
    EXPECT_EQ(kept.pixel(1, 1), Rgb(255, 0, 0));
    EXPECT_EQ(LoadPictureFile(dir.dosFile("p.bmp")).pixel(1, 1), Rgb(255, 0, 0));
    // Also when the drawn picture was the only one of the file.
    Picture only = LoadPictureFile(dir.dosFile("p.bmp"));
    Picture sole = std::move(only);
    { const Picture dropped = std::move(drawn); }
    EXPECT_EQ(sole.pixel(1, 1), Rgb(255, 0, 0));
}

// A GIF's decoder makes a picture of its logical screen, whatever the size of its first
// frame: the limits apply to the screen.
TEST(PictureFile, AGifIsAsLargeAsItsScreen) {
    test::ScratchDir dir;
    dir.write("screen.gif", test::GifFile(300, 200));
    const Picture screen = LoadPictureFile(dir.dosFile("screen.gif"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen.width(), 300);
    EXPECT_EQ(screen.height(), 200);
    dir.write("wide.gif", test::GifFile(MaxPictureSide + 1, 1));
    EXPECT_TRUE(LoadPictureFile(dir.dosFile("wide.gif")).isNull());
}

} // namespace
} // namespace qv::ui
