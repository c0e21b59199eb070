/*
 * Builds bitmap files in memory from a list of colours, so that tests can have many header sizes,
 * pixel depths and compressions without stored images. The pixel data is encoded first, row by
 * row, because the headers carry its size and position. Masks or palette come next, and the file
 * header, info header, these extras and the data are then joined in that order. Colours come in
 * with red in the lowest byte, and pixel rows are given from the top down.
 */
#include "support/BmpFile.h"

#include <algorithm>
#include <fstream>

namespace qv::test {

namespace {

// Lowest byte first: 0x1234 is stored as 34 12. Higher bits are dropped, which lets Put32 pass its
// upper half through the same code.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

uint32_t Red(uint32_t c) {
    return c & 0xFF;
}
uint32_t Green(uint32_t c) {
    return (c >> 8) & 0xFF;
}
uint32_t Blue(uint32_t c) {
    return (c >> 16) & 0xFF;
}

// The masks of the bit-field pixels this writer makes: 5-6-5 at 16 bits, 8-8-8 at 32.
struct Masks {
    uint32_t red, green, blue;
};
Masks BitFieldMasks(int bpp) {
    if (bpp == 16)
        return {0xF800, 0x07E0, 0x001F};
    return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

std::string InfoHeader(int width, int height, int bpp, std::size_t paletteEntries,
                       std::size_t dataSize, const BmpLayout& layout) {
    std::string out;
    Put32(out, static_cast<uint32_t>(layout.headerSize));
    // A negative height marks rows stored from the top down. The casts below keep it in two's
    // complement: -2 becomes FFFFFFFE, or FFFE in the 16-bit field.
    const int storedHeight = layout.topDown ? -height : height;
    // The 12-byte header has 16-bit sizes and ends after the depth, so it has no room for
    // compression, data size or palette count.
    if (layout.headerSize == 12) {
        Put16(out, static_cast<uint32_t>(width) & 0xFFFF);
        Put16(out, static_cast<uint32_t>(storedHeight) & 0xFFFF);
        Put16(out, 1);
        Put16(out, static_cast<uint32_t>(bpp));
        return out;
    }
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(storedHeight));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bpp));
    Put32(out, static_cast<uint32_t>(layout.compression));
    Put32(out, static_cast<uint32_t>(dataSize));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(paletteEntries));
    Put32(out, 0);
    if (layout.headerSize >= 108) {
        // Headers of 108 bytes and more hold the masks themselves; for shorter ones BmpFile puts
        // them after the header. Both must use the same values.
        const Masks masks =
            layout.compression == BmpBitFields ? BitFieldMasks(bpp) : Masks{0, 0, 0};
        Put32(out, masks.red);
        Put32(out, masks.green);
        Put32(out, masks.blue);
        Put32(out, 0); // no alpha
        Put32(out, 0); // calibrated RGB: the end points and gammas below
        for (int i = 0; i < 12; ++i)
            Put32(out, 0);
        if (layout.headerSize >= 124)
            for (int i = 0; i < 4; ++i)
                Put32(out, 0); // intent, profile offset and size, reserved
    }
    out.resize(static_cast<std::size_t>(layout.headerSize), '\0'); // OS/2 2.x: 24 more bytes
    return out;
}

// The first match wins. A colour that is missing gives palette.size(), which is no entry, so the
// palette must hold every colour used in an indexed picture.
uint32_t IndexOf(const std::vector<uint32_t>& palette, uint32_t c) {
    return static_cast<uint32_t>(std::find(palette.begin(), palette.end(), c) - palette.begin());
}

// One row of pixels, uncompressed, padded to 4 bytes.
std::string PlainRow(const uint32_t* pixels, int width, int bpp, int compression,
                     const std::vector<uint32_t>& palette) {
    // Rounds the bits of a row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, so 9
    // bytes of pixels take a stride of 12.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    std::string row;
    for (int x = 0; x < width; ++x) {
        const uint32_t c = pixels[x];
        if (bpp == 16) {
            // Low bits are cut off to fit. Full red gives 31 << 11 = 0xF800, exactly the red mask;
            // without bit fields each channel has 5 bits and red moves to bit 10.
            const uint32_t v = compression == BmpBitFields
                                   ? (Red(c) >> 3) << 11 | (Green(c) >> 2) << 5 | Blue(c) >> 3
                                   : (Red(c) >> 3) << 10 | (Green(c) >> 3) << 5 | Blue(c) >> 3;
            Put16(row, v);
        } else if (bpp == 24 || bpp == 32) {
            row += static_cast<char>(Blue(c));
            row += static_cast<char>(Green(c));
            row += static_cast<char>(Red(c));
            if (bpp == 32)
                row += '\0';
        }
    }
    if (bpp <= 8) {
        row.assign(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bpp;
            // The leftmost pixel takes the highest bits of its byte. At 4 bits, pixel 0 is shifted
            // by 4 and pixel 1 by 0, so both share one byte; the row starts zeroed because the
            // indexes are ORed in.
            const int shift = 8 - bpp - static_cast<int>(bit % 8);
            row[bit / 8] = static_cast<char>(static_cast<unsigned char>(row[bit / 8]) |
                                             (IndexOf(palette, pixels[x]) << shift));
        }
    }
    row.resize(stride, '\0');
    return row;
}

// One row run-length encoded (RLE8 or RLE4): runs of one colour, then the end of the line.
std::string RunLengthRow(const uint32_t* pixels, int width, int compression,
                         const std::vector<uint32_t>& palette) {
    std::string row;
    for (int x = 0; x < width;) {
        int run = 1;
        // The count is one byte, so a longer run is split: 300 equal pixels become runs of 255 and
        // 45.
        while (x + run < width && run < 255 && pixels[x + run] == pixels[x])
            ++run;
        const uint32_t index = IndexOf(palette, pixels[x]);
        row += static_cast<char>(run);
        // RLE4 alternates between the two halves of the byte, so a run of one colour needs its
        // index in both: index 3 gives 0x33.
        row += static_cast<char>(compression == BmpRle4 ? (index << 4 | index) : index);
        x += run;
    }
    row += '\0';
    row += '\0';
    return row;
}

} // namespace

std::string BmpFile(int width, int height, int bpp, const std::vector<uint32_t>& pixels,
                    const std::vector<uint32_t>& palette, const BmpLayout& layout) {
    std::string data;
    for (int i = 0; i < height; ++i) {
        // Files normally store the bottom row first, so at height 3 the rows are taken as 2, 1, 0.
        const int y = layout.topDown ? i : height - 1 - i;
        const uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        if (layout.compression == BmpRle8 || layout.compression == BmpRle4)
            data += RunLengthRow(row, width, layout.compression, palette);
        else
            data += PlainRow(row, width, bpp, layout.compression, palette);
    }
    if (layout.compression == BmpRle8 || layout.compression == BmpRle4)
        data.back() = '\1'; // the last line ends the bitmap
    std::string extra;
    if (layout.compression == BmpBitFields && layout.headerSize < 108) {
        const Masks masks = BitFieldMasks(bpp);
        Put32(extra, masks.red);
        Put32(extra, masks.green);
        Put32(extra, masks.blue);
    }
    for (uint32_t c : palette) {
        extra += static_cast<char>(Blue(c));
        extra += static_cast<char>(Green(c));
        extra += static_cast<char>(Red(c));
        // Palette entries are three bytes after a 12-byte header and four after the others.
        if (layout.headerSize != 12)
            extra += '\0';
    }
    const std::string info = InfoHeader(width, height, bpp, palette.size(), data.size(), layout);
    // The pixels start after the 14-byte file header, the info header and the extras: 14 + 40 +
    // 1024 = 1078 for a 40-byte header with 256 colours.
    const auto offset = static_cast<uint32_t>(14 + info.size() + extra.size());
    std::string out = "BM";
    Put32(out, offset + static_cast<uint32_t>(data.size()));
    Put32(out, 0);
    Put32(out, offset);
    return out + info + extra + data;
}

std::string BmpHeaderOnly(int width, int height, int bpp) {
    std::string out = "BM";
    // The file size and the pixel offset are both 54: the file ends where its pixels would begin,
    // whatever width and height it declares.
    Put32(out, 14 + 40);
    Put32(out, 0);
    Put32(out, 14 + 40);
    return out + InfoHeader(width, height, bpp, 0, 0, BmpLayout{});
}

void WriteBmpFile(const std::string& posixPath, int width, int height,
                  const std::function<int(int x, int y)>& colourAt) {
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Rows on the outside, columns inside: BmpFile finds row y at y * width.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<uint32_t>(colourAt(x, y)));
    const std::string bytes = BmpFile(width, height, 24, pixels);
    std::ofstream file(posixPath, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace qv::test
