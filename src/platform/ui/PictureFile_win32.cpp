// The picture loader's Windows side: the file read through its descriptor, the Windows
// Imaging Component's decoders and the pixels of pictures.
#include "platform/paths/RegularFile.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/PictureDecoding.h"
#include "platform/ui/win32/ControlImpl.h"
#include "platform/ui/win32/Wic.h"

#include <algorithm>
#include <io.h>

namespace qv::ui {

// A failure gives -1, which the `size <= 0` test in WicDecoder turns away together with empty
// files.
int64_t PictureInput::size() const {
    return _filelengthi64(m_fd);
}

// Same contract as on the Qt side: a string shorter than `count` means that the file ended,
// nullopt that reading failed.
std::optional<std::string> PictureInput::read(int64_t offset, std::size_t count) const {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(m_fd));
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        // Reads at an offset of their own leave the descriptor's position alone.
        OVERLAPPED at{};
        // The offset is 64 bits wide but OVERLAPPED takes it in halves: 5 GiB, 0x140000000,
        // becomes Offset 0x40000000 and OffsetHigh 1.
        const uint64_t from = static_cast<uint64_t>(offset) + got;
        at.Offset = static_cast<DWORD>(from);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD n = 0;
        // ReadFile takes a 32-bit count, so a larger request is read in pieces of at most 1 GiB.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - got, 1u << 30));
        if (!ReadFile(handle, bytes.data() + got, ask, &n, &at)) {
            // With an OVERLAPPED offset, a read that starts at the end of the file fails with this
            // code instead of succeeding with zero bytes. It ends the loop and keeps what was read
            // so far.
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

namespace {

// None has no container, and the null returned for it keeps the WicDecoder constructor from
// opening anything.
const GUID* ContainerOf(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bmp:
        return &GUID_ContainerFormatBmp;
    case PictureKind::Gif:
        return &GUID_ContainerFormatGif;
    case PictureKind::Jpeg:
        return &GUID_ContainerFormatJpeg;
    case PictureKind::Png:
        return &GUID_ContainerFormatPng;
    case PictureKind::None:
        break;
    }
    return nullptr;
}

// Reads a whole number of the frame's metadata ("/imgdesc/Left"); 0 when it has none.
int MetadataNumber(IWICBitmapFrameDecode* frame, const wchar_t* name) {
    ComRef<IWICMetadataQueryReader> reader;
    if (FAILED(frame->GetMetadataQueryReader(reader.put())))
        return 0;
    PROPVARIANT value;
    PropVariantInit(&value);
    int number = 0;
    // Only an unsigned 16-bit value is accepted; a missing entry or one of another type counts as
    // 0.
    if (SUCCEEDED(reader->GetMetadataByName(name, &value)) && value.vt == VT_UI2)
        number = value.uiVal;
    PropVariantClear(&value);
    return number;
}

// The constructor does all the opening, and a set m_frame is the sign that it worked. size() and
// decode() use m_frame without a check, so they may be called only when isOpen() is true;
// OpenToolkitDecoder hands out no other decoder.
class WicDecoder : public ToolkitDecoder {
public:
    WicDecoder(const PictureInput& input, PictureKind kind) : m_kind(kind) {
        IWICImagingFactory* factory = ImagingFactory();
        const GUID* container = ContainerOf(kind);
        const int64_t size = input.size();
        // The decoder reads the file's bytes from memory.
        if (!factory || !container || size <= 0 || size > int64_t{MaxFileBytes})
            return;
        std::optional<std::string> bytes = input.read(0, static_cast<std::size_t>(size));
        if (!bytes || bytes->empty())
            return;
        // InitializeFromMemory does not copy the bytes, so they are moved to their final place in
        // the member before the stream is given their address. m_bytes must not change after that.
        m_bytes = std::move(*bytes);
        // Each step needs the object made by the one before, and || stops at the first failure.
        // Only frame 0 is fetched, so an animated GIF gives its first picture.
        if (FAILED(factory->CreateStream(m_stream.put())) ||
            FAILED(m_stream->InitializeFromMemory(reinterpret_cast<BYTE*>(m_bytes.data()),
                                                  static_cast<DWORD>(m_bytes.size()))) ||
            FAILED(factory->CreateDecoder(*container, nullptr, m_decoder.put())) ||
            FAILED(m_decoder->Initialize(m_stream.get(), WICDecodeMetadataCacheOnDemand)) ||
            FAILED(m_decoder->GetFrame(0, m_frame.put())))
            m_frame.reset();
    }
    bool isOpen() const { return static_cast<bool>(m_frame); }

    std::optional<std::pair<int, int>> size() override {
        // WIC reports unsigned sizes. Zero and values above the largest int are refused, so the
        // casts below cannot turn negative.
        UINT w = 0, h = 0;
        if (FAILED(m_frame->GetSize(&w, &h)) || w == 0 || h == 0 || w > 0x7FFFFFFF ||
            h > 0x7FFFFFFF)
            return std::nullopt;
        return std::pair{static_cast<int>(w), static_cast<int>(h)};
    }

    std::shared_ptr<PictureData> decode() override {
        IWICImagingFactory* factory = ImagingFactory();
        const std::optional<std::pair<int, int>> frameSize = size();
        if (!factory || !frameSize)
            return nullptr;
        ComRef<IWICFormatConverter> converter;
        // Whatever the frame's own format, its pixels come out as blue, green, red and an unused
        // byte, which read as a little-endian uint32_t is 0x00RRGGBB plus that byte.
        if (FAILED(factory->CreateFormatConverter(converter.put())) ||
            FAILED(converter->Initialize(m_frame.get(), GUID_WICPixelFormat32bppBGR,
                                         WICBitmapDitherTypeNone, nullptr, 0,
                                         WICBitmapPaletteTypeCustom)))
            return nullptr;
        // A GIF's picture is its logical screen, the first frame at its place on it.
        int width = frameSize->first, height = frameSize->second, atX = 0, atY = 0;
        // A GIF header holds the screen's width in bytes 6 and 7 and its height in bytes 8 and 9,
        // low byte first: 0x40 0x01 is 0x40 + 0x100 = 320. The larger of screen and frame is
        // taken, so the frame always fits.
        if (m_kind == PictureKind::Gif && m_bytes.size() >= 10) {
            const auto* b = reinterpret_cast<const unsigned char*>(m_bytes.data());
            width = std::max(width, b[6] | b[7] << 8);
            height = std::max(height, b[8] | b[9] << 8);
            // Keeps the frame inside the screen: a frame 80 wide on a screen 100 wide can start at
            // 20 at most. Because width is never below the frame's width, the upper bound is never
            // negative, as std::clamp requires.
            atX = std::clamp(MetadataNumber(m_frame.get(), L"/imgdesc/Left"), 0,
                             width - frameSize->first);
            atY = std::clamp(MetadataNumber(m_frame.get(), L"/imgdesc/Top"), 0,
                             height - frameSize->second);
        }
        // size() tells the frame's size only, and the screen may be larger, so the limit is
        // applied to the final size here. It also keeps the 32-bit sums below in range: 16384 rows
        // of 65536 bytes make 1 GiB.
        if (width > MaxPictureSide || height > MaxPictureSide)
            return nullptr;
        PixelRows rows;
        std::shared_ptr<PictureData> data = NewPictureData(width, height, 0, 0, rows);
        if (!data)
            return nullptr;
        // The parts of a GIF's screen that the frame does not cover stay opaque black.
        std::fill(data->pixels.begin(), data->pixels.end(), 0xFF000000u);
        const WICRect rect{0, 0, frameSize->first, frameSize->second};
        const UINT stride = static_cast<UINT>(rows.stride * 4);
        BYTE* first = reinterpret_cast<BYTE*>(rows.row(atY) + atX);
        // Counted from `first`, with the last row ending at the frame's edge rather than after a
        // full stride; otherwise the size would run past the array for a frame set to the right on
        // the bottom row. An 80 by 50 frame on a screen 100 wide gives 400 * 49 + 320 = 19920
        // bytes.
        const UINT bufferSize = stride * static_cast<UINT>(frameSize->second - 1) +
                                static_cast<UINT>(frameSize->first) * 4;
        if (FAILED(converter->CopyPixels(&rect, stride, bufferSize, first)))
            return nullptr;
        // The converter's fourth byte has no defined value; it is set to FF, as setPixel does.
        for (uint32_t& p : data->pixels)
            p |= 0xFF000000u;
        return data;
    }

private:
    PictureKind m_kind;
    // Declared before the COM references so that it is destroyed after the stream that reads from
    // it.
    std::string m_bytes;
    ComRef<IWICStream> m_stream;
    ComRef<IWICBitmapDecoder> m_decoder;
    ComRef<IWICBitmapFrameDecode> m_frame;
};

} // namespace

// The constructor has read the whole file into memory, so the decoder no longer needs the input
// once this returns.
std::unique_ptr<ToolkitDecoder> OpenToolkitDecoder(const PictureInput& input, PictureKind kind) {
    auto decoder = std::make_unique<WicDecoder>(input, kind);
    if (!decoder->isOpen())
        return nullptr;
    return decoder;
}

// The resolution is not kept on this side. `rows` points into the vector of the returned data, so
// it is valid only until that vector is resized or destroyed.
std::shared_ptr<PictureData> NewPictureData(int width, int height, int /*dotsPerMetreX*/,
                                            int /*dotsPerMetreY*/, PixelRows& rows) {
    if (width <= 0 || height <= 0)
        return nullptr;
    auto data = std::make_shared<PictureData>();
    data->width = width;
    data->height = height;
    // One factor is widened first, so the product is not computed in int. resize fills new pixels
    // with zero.
    data->pixels.resize(static_cast<std::size_t>(width) * height);
    rows = {data->pixels.data(), width, width, height};
    return data;
}

std::pair<int, int> PictureDataSize(const PictureData& data) {
    return {data.width, data.height};
}

// The share is released with the data that holds it, and the flag makes mutableData copy before
// drawing.
void AdoptDecoded(PictureData& data, std::shared_ptr<PictureBudgetShare> share) {
    data.budget = std::move(share);
    data.sharedByLoader = true;
}

} // namespace qv::ui
