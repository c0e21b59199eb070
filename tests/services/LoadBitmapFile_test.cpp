#include "platform/ui/PictureFile.h"
#include "services/LoadBitmapFile.h"
#include "support/BmpFile.h"
#include "support/GifFile.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScratchDir.h"

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qv {
namespace {

using ui::Rgb;

const std::vector<uint32_t> SixColours = {
    static_cast<uint32_t>(Rgb(255, 0, 0)), static_cast<uint32_t>(Rgb(0, 255, 0)),
    static_cast<uint32_t>(Rgb(0, 0, 255)), static_cast<uint32_t>(Rgb(255, 255, 255)),
    static_cast<uint32_t>(Rgb(0, 0, 0)),   static_cast<uint32_t>(Rgb(0, 128, 128))};

std::string GifOneRedPixel() {
    return test::GifFile(1, 1);
}

// A bitmap's bytes with the sides in its (40-byte) info header replaced.
std::string WithSides(std::string bmp, int32_t width, int32_t height) {
    for (int i = 0; i < 4; ++i) {
        bmp[18 + i] = static_cast<char>((static_cast<uint32_t>(width) >> (8 * i)) & 0xFF);
        bmp[22 + i] = static_cast<char>((static_cast<uint32_t>(height) >> (8 * i)) & 0xFF);
    }
    return bmp;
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
    const std::string rle = test::BmpFile(2, 2, 8, {0, 0, 0, 0}, {0}, {40, test::BmpRle8, false});
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // Sides whose products overflow 32 and 64 bits, in every header field and kind.
        {"min.bmp", WithSides(good, INT_MIN, INT_MIN)},
        {"minwidth.bmp", WithSides(good, INT_MIN, 4)},
        {"minheight.bmp", WithSides(good, 4, INT_MIN)},
        {"max.bmp", WithSides(good, INT_MAX, INT_MAX)},
        {"maxtopdown.bmp", WithSides(good, INT_MAX, -INT_MAX)},
        {"minrle.bmp", WithSides(rle, INT_MIN, INT_MIN)},
        {"minheightrle.bmp", WithSides(rle, 2, INT_MIN)},
        {"negativewidth.bmp", WithSides(good, -4, 4)},
        {"zeroheight.bmp", WithSides(good, 4, 0)},
        // A GIF decodes to its logical screen, whatever the size of its frame.
        {"widescreen.gif", test::GifFile(ui::MaxPictureSide + 1, 1)},
        // Formats the loader does not read, though the toolkit would.
        {"portable.bmp", "P3\n1 1\n255\n0 0 0\n"},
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

// A picture file that is a FIFO, a device or a folder is one that cannot be loaded, at
// once: opening a FIFO that no one writes to must not wait for a writer.
TEST_F(LoadBitmapFileTest, SpecialFilesAreNoPicturesAndNeverBlock) {
    ASSERT_EQ(mkfifo(dir.file("fifo.bmp").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.bmp"));
    std::filesystem::create_symlink("/dev/zero", dir.file("device.bmp"));
    // Should the load block after all, a writer opens the FIFO after a while and ends the
    // wait, so that the test fails instead of hanging.
    std::atomic<bool> done{false};
    std::thread unblock([&] {
        for (int i = 0; i < 200 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!done) {
            const int fd = open(dir.file("fifo.bmp").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
    });
    for (const char* name : {"fifo.bmp", "folder.bmp", "device.bmp"}) {
        boxes.shown.clear();
        std::string file = name;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(LoadBitmapFile(file, base()).isNull()) << name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << name;
        ASSERT_EQ(boxes.shown.size(), 1u) << name;
        EXPECT_EQ(boxes.shown[0].text, "Unable to load bitmap file <" + base() + "\\" + name + ">");
    }
    done = true;
    unblock.join();
}

// A picture bomb: a GIF of a few bytes whose logical screen is 8000 x 8000 pixels (244 MiB
// decoded). Named by ten overlay entries, it is decoded once; the pictures alive at once
// hold at most MaxLoadedPictureBytes, and one past it is a picture that cannot be loaded.
TEST_F(LoadBitmapFileTest, DecodedPicturesAreSharedAndHeldToABudget) {
    const int64_t bomb = int64_t{8000} * 8000 * 4;
    static_assert(ui::MaxLoadedPictureBytes / (int64_t{8000} * 8000 * 4) == 4);
    for (int i = 0; i < 5; ++i)
        dir.write("bomb" + std::to_string(i) + ".gif", test::GifFile(8000, 8000));
    const int64_t before = ui::LoadedPictureBytes();
    ASSERT_EQ(before, 0);
    std::vector<ui::Picture> overlays;
    for (int i = 0; i < 10; ++i) {
        std::string name = "bomb0.gif";
        overlays.push_back(LoadBitmapFile(name, base()));
        ASSERT_FALSE(overlays.back().isNull());
    }
    EXPECT_EQ(ui::LoadedPictureBytes(), bomb);
    // Three more files of the same size fit; the fifth does not.
    for (int i = 1; i < 4; ++i) {
        std::string name = "bomb" + std::to_string(i) + ".gif";
        overlays.push_back(LoadBitmapFile(name, base()));
        ASSERT_FALSE(overlays.back().isNull()) << name;
    }
    EXPECT_EQ(ui::LoadedPictureBytes(), 4 * bomb);
    EXPECT_TRUE(boxes.shown.empty());
    std::string fifth = "bomb4.gif";
    EXPECT_TRUE(LoadBitmapFile(fifth, base()).isNull());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Unable to load bitmap file <" + base() + "\\bomb4.gif>");
    // A file already decoded is still shared past the budget.
    std::string shared = "bomb1.gif";
    EXPECT_FALSE(LoadBitmapFile(shared, base()).isNull());
    // Once the pictures of one file are gone, there is room again.
    overlays.resize(10);
    EXPECT_EQ(ui::LoadedPictureBytes(), bomb);
    EXPECT_FALSE(LoadBitmapFile(fifth, base()).isNull());
    overlays.clear();
    EXPECT_EQ(ui::LoadedPictureBytes(), 0);
}

} // namespace
} // namespace qv
