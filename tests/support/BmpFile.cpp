#include "support/BmpFile.h"

#include <algorithm>
#include <fstream>

namespace qv::test {

namespace {

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::string Headers(int width, int height, int bpp, std::size_t paletteEntries,
                    std::size_t dataSize) {
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(paletteEntries * 4);
    std::string out = "BM";
    Put32(out, offset + static_cast<uint32_t>(dataSize));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bpp));
    Put32(out, 0); // no compression
    Put32(out, static_cast<uint32_t>(dataSize));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(paletteEntries));
    Put32(out, 0);
    return out;
}

} // namespace

std::string BmpFile(int width, int height, int bpp, const std::vector<uint32_t>& pixels,
                    const std::vector<uint32_t>& palette) {
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    std::string data;
    for (int y = height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixels[static_cast<std::size_t>(y * width + x)];
            const auto r = static_cast<char>(c & 0xFF), g = static_cast<char>((c >> 8) & 0xFF),
                       b = static_cast<char>((c >> 16) & 0xFF);
            if (bpp == 24 || bpp == 32) {
                const std::size_t at = static_cast<std::size_t>(x) * (bpp / 8);
                row[at] = b;
                row[at + 1] = g;
                row[at + 2] = r;
                continue;
            }
            const auto index = static_cast<unsigned>(std::find(palette.begin(), palette.end(), c) -
                                                     palette.begin());
            const std::size_t bit = static_cast<std::size_t>(x) * bpp;
            const int shift = 8 - bpp - static_cast<int>(bit % 8);
            row[bit / 8] =
                static_cast<char>(static_cast<unsigned char>(row[bit / 8]) | (index << shift));
        }
        data += row;
    }
    std::string out = Headers(width, height, bpp, palette.size(), data.size());
    for (uint32_t c : palette) {
        out += static_cast<char>((c >> 16) & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
        out += static_cast<char>(c & 0xFF);
        out += '\0';
    }
    return out + data;
}

std::string BmpHeaderOnly(int width, int height, int bpp) {
    return Headers(width, height, bpp, 0, 0);
}

void WriteBmpFile(const std::string& posixPath, int width, int height,
                  const std::function<int(int x, int y)>& colourAt) {
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<uint32_t>(colourAt(x, y)));
    const std::string bytes = BmpFile(width, height, 24, pixels);
    std::ofstream file(posixPath, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace qv::test
