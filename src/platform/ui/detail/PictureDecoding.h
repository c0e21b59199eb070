#pragma once

// The picture loader's toolkit side: reading the open file, the toolkit's decoders and the
// pixels they fill. The loader itself (formats, limits, budget, sharing) is the same in every
// build.
#include "platform/ui/detail/PixelRows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv::ui {

struct PictureData;

// A decoded picture's share of the budget of all loaded pictures, given back when the last
// copy of its pixels is gone.
struct PictureBudgetShare {
    explicit PictureBudgetShare(int64_t b) : bytes(b) {}
    ~PictureBudgetShare();
    PictureBudgetShare(const PictureBudgetShare&) = delete;
    PictureBudgetShare& operator=(const PictureBudgetShare&) = delete;
    int64_t bytes;
};

// The formats the loader reads, told apart by their first bytes.
enum class PictureKind { None, Bmp, Gif, Jpeg, Png };

// A picture file open for reading, by its descriptor (which it does not own).
class PictureInput {
public:
    explicit PictureInput(int fd) : m_fd(fd) {}
    int fd() const { return m_fd; }
    // The file's size in bytes; -1 when it cannot be had.
    int64_t size() const;
    // Up to `count` bytes from `offset`, fewer where the file ends; nothing when reading fails.
    std::optional<std::string> read(int64_t offset, std::size_t count) const;

private:
    int m_fd;
};

// A decoder of the toolkit for one file: GIF, JPEG, PNG and the bitmaps that the loader does
// not decode itself.
class ToolkitDecoder {
public:
    virtual ~ToolkitDecoder() = default;
    // The size the decoder gives before any pixel is decoded; nothing when it cannot tell.
    virtual std::optional<std::pair<int, int>> size() = 0;
    // The decoded picture; nullptr when the decoder refuses the file.
    virtual std::shared_ptr<PictureData> decode() = 0;
};

std::unique_ptr<ToolkitDecoder> OpenToolkitDecoder(const PictureInput& input, PictureKind kind);

// A new picture of that size whose pixels are to be written through `rows`, with the
// resolution a bitmap gives (pixels per metre, 0 for none).
std::shared_ptr<PictureData> NewPictureData(int width, int height, int dotsPerMetreX,
                                            int dotsPerMetreY, PixelRows& rows);
std::pair<int, int> PictureDataSize(const PictureData& data);
// Decoded pixels that hold their share of the budget and that the loader hands out again.
void AdoptDecoded(PictureData& data, std::shared_ptr<PictureBudgetShare> share);

} // namespace qv::ui
