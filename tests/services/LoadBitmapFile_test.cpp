#include "services/LoadBitmapFile.h"
#include "support/BmpFile.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDir.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace qv {
namespace {

using ui::Rgb;

const std::vector<uint32_t> SixColours = {
    static_cast<uint32_t>(Rgb(255, 0, 0)), static_cast<uint32_t>(Rgb(0, 255, 0)),
    static_cast<uint32_t>(Rgb(0, 0, 255)), static_cast<uint32_t>(Rgb(255, 255, 255)),
    static_cast<uint32_t>(Rgb(0, 0, 0)),   static_cast<uint32_t>(Rgb(0, 128, 128))};

std::string GifOneRedPixel() {
    const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
                                   0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                                   0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string Saved(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

class LoadBitmapFileTest : public testing::Test {
protected:
    std::string base() const {
        std::string folder = dir.dosFile("");
        folder.pop_back(); // no final backslash
        return folder;
    }
    test::ScratchDir dir;
    test::RecordingMessageBoxes boxes;
};

TEST_F(LoadBitmapFileTest, BitmapsOfEveryDepthLoadPixelForPixel) {
    struct Case {
        int bpp;
        std::vector<uint32_t> pixels;
        std::vector<uint32_t> palette;
    };
    const uint32_t black = 0, white = 0xFFFFFF;
    std::vector<uint32_t> sixPalette16 = SixColours, sixPalette256 = SixColours;
    sixPalette16.resize(16, 0x808080);
    sixPalette256.resize(256, 0x808080);
    const Case cases[] = {
        {1, {black, white, black, white, black, white}, {black, white}},
        {4, SixColours, sixPalette16},
        {8, SixColours, sixPalette256},
        {24, SixColours, {}},
        {32, SixColours, {}},
    };
    for (const Case& c : cases) {
        const std::string name = "depth" + std::to_string(c.bpp) + ".bmp";
        dir.write(name, test::BmpFile(3, 2, c.bpp, c.pixels, c.palette));
        std::string file = name;
        const ui::Picture picture = LoadBitmapFile(file, base());
        ASSERT_FALSE(picture.isNull()) << c.bpp;
        EXPECT_EQ(picture.width(), 3);
        EXPECT_EQ(picture.height(), 2);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(static_cast<uint32_t>(picture.pixel(i % 3, i / 3)),
                      c.pixels[static_cast<std::size_t>(i)])
                << c.bpp << " bits, pixel " << i;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LoadBitmapFileTest, OtherFormatsLoad) {
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 128));
    for (const char* format : {"PNG", "JPEG"}) {
        const std::string name = std::string("pic.") + format;
        ASSERT_TRUE(image.save(QString::fromStdString(dir.file(name)), format)) << format;
        std::string file = name;
        const ui::Picture picture = LoadBitmapFile(file, base());
        ASSERT_FALSE(picture.isNull()) << format;
        EXPECT_EQ(picture.width(), 5);
    }
    // One red pixel, as a GIF (the toolkit reads GIF but does not write it).
    dir.write("red.gif", GifOneRedPixel());
    std::string gif = "red.gif";
    const ui::Picture red = LoadBitmapFile(gif, base());
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(red.pixel(0, 0), Rgb(255, 0, 0));
    // The content decides the format, not the name.
    dir.write("really_a_gif.bmp", GifOneRedPixel());
    std::string named = "really_a_gif.bmp";
    EXPECT_FALSE(LoadBitmapFile(named, base()).isNull());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LoadBitmapFileTest, BareNamesAreTakenFromTheBaseFolder) {
    dir.write("logo.bmp", test::BmpFile(1, 1, 24, {0}));
    for (const std::string& b : {base(), base() + "\\"}) {
        std::string name = "logo.bmp";
        EXPECT_FALSE(LoadBitmapFile(name, b).isNull());
        EXPECT_EQ(name, base() + "\\logo.bmp");
    }
    // A name with a folder, even a relative one, is used as it is.
    std::string full = base() + "\\logo.bmp";
    std::string kept = full;
    EXPECT_FALSE(LoadBitmapFile(kept, "D:\\elsewhere").isNull());
    EXPECT_EQ(kept, full);
    std::string relative = "pics\\a.bmp";
    EXPECT_TRUE(LoadBitmapFile(relative, base()).isNull());
    EXPECT_EQ(relative, "pics\\a.bmp");
}

TEST_F(LoadBitmapFileTest, AnEmptyNameGivesNoPictureAndNoMessage) {
    std::string name;
    EXPECT_TRUE(LoadBitmapFile(name, base()).isNull());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LoadBitmapFileTest, UnloadablePicturesGiveTheMessageAndNoPicture) {
    const std::string good = test::BmpFile(4, 4, 24, std::vector<uint32_t>(16, 0x123456));
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
    const std::string png = Saved(noise, "PNG"), jpeg = Saved(noise, "JPEG");
    const std::string gif = GifOneRedPixel();
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"missing.bmp", ""},
        {"text.bmp", "this is not a picture\r\n"},
        {"truncated.bmp", good.substr(0, good.size() - 20)},
        {"headeronly.bmp", good.substr(0, 30)},
        {"huge.bmp", test::BmpHeaderOnly(100000, 100000, 24)},
        {"wide.bmp", test::BmpHeaderOnly(100000, 1, 24)},
        {"empty.bmp", std::string()},
        {"truncated.png", png.substr(0, png.size() / 2)},
        {"truncated.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {"truncated.gif", gif.substr(0, 20)},
    };
    for (const Case& c : cases) {
        if (std::string(c.name) != "missing.bmp")
            dir.write(c.name, c.bytes);
        boxes.shown.clear();
        std::string name = c.name;
        EXPECT_TRUE(LoadBitmapFile(name, base()).isNull()) << c.name;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown[0].text,
                  "Unable to load bitmap file <" + base() + "\\" + c.name + ">");
        EXPECT_EQ(boxes.shown[0].title, "Kestrane CDROM");
        EXPECT_EQ(boxes.shown[0].icon, ui::MessageIcon::Error);
        EXPECT_EQ(boxes.shown[0].buttons, ui::MessageButtons::Ok);
    }
}

} // namespace
} // namespace qv
