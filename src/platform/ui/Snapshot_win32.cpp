/*
 * Paints a control and what it contains into an off-screen buffer and copies the result out as a
 * picture, writes a picture as PNG bytes through the Windows Imaging Component, and hashes a
 * picture's size and pixels. The encoder and the digest both read pixels through RowsOf and return
 * an empty string or zeros when it gives no first row. The encoder takes its factory from a
 * per-thread holder, so threads that encode at once share no factory.
 */
#include "platform/ui/Events.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/win32/ControlImpl.h"
#include "platform/ui/win32/Wic.h"

#include <cstring>

namespace qv::ui {

IWICImagingFactory* ImagingFactory() {
    // Built on a thread's first call and destroyed when that thread ends. If creating the factory
    // fails, later calls on the thread do not try again, so callers test the result for null.
    thread_local struct Factory {
        Factory() {
            // Success includes the case where COM was already running on this thread; that call
            // too must be balanced by CoUninitialize. If the thread already uses another threading
            // model the call fails, and started stays false so that nothing is undone.
            started = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
            CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
        }
        ~Factory() {
            // Released by hand because members are destroyed after this body, which would be after
            // COM has shut down.
            factory.reset();
            if (started)
                CoUninitialize();
        }
        bool started{false};
        ComRef<IWICImagingFactory> factory;
    } factory;
    return factory.factory.get();
}

Picture Snapshot(const Control& control) {
    ProcessPendingEvents();
    ControlImpl& d = static_cast<ControlImpl&>(detail::Access::impl(control));
    // Measured after the events have run, since a handler among them may resize the control.
    const int w = d.pixelWidth(), h = d.pixelHeight();
    if (w <= 0 || h <= 0)
        return {};
    DrawingBuffer buffer;
    if (!buffer.reserve(w, h))
        return {};
    const PaintTarget target = buffer.target();
    PaintTree(d, target, POINT{0, 0}, RECT{0, 0, w, h});
    // GDI may still hold drawing calls in its batch; they must be finished before the loop reads
    // the buffer's memory directly.
    GdiFlush();
    Picture picture = NewPicture(w, h);
    const PixelRows to = WritableRowsOf(picture);
    // The top byte is set to opaque whatever the painting left there: 0x00336699 becomes
    // 0xFF336699.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            to.row(y)[x] = target.rows.row(y)[x] | 0xFF000000u;
    return picture;
}

std::string EncodePng(const Picture& picture) {
    const PixelRows rows = RowsOf(picture);
    IWICImagingFactory* factory = ImagingFactory();
    if (!rows.first || !factory)
        return {};
    ComRef<IStream> stream;
    // TRUE makes the stream own its memory block, so the handle fetched below is never freed here
    // and its bytes are copied out while the stream lives.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())))
        return {};
    ComRef<IWICBitmapEncoder> encoder;
    ComRef<IWICBitmapFrameEncode> frame;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.put(), nullptr)) ||
        FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(static_cast<UINT>(rows.width), static_cast<UINT>(rows.height))))
        return {};
    // SetPixelFormat also writes to this variable: it comes back as the format the encoder will
    // really take, hence the comparison further down.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    if (FAILED(frame->SetPixelFormat(&format)))
        return {};
    // The stride of the rows counts pixels; WritePixels wants bytes.
    const UINT stride = static_cast<UINT>(rows.stride * 4);
    std::vector<uint32_t> pixels(rows.first, rows.first + rows.stride * rows.height);
    if (format != GUID_WICPixelFormat32bppBGR) {
        // The encoder wants another layout: 24 bits a pixel.
        std::vector<BYTE> packed(static_cast<std::size_t>((rows.width * 3 + 3) & ~3) * rows.height);
        // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
        // gives 16.
        const UINT packedStride = static_cast<UINT>((rows.width * 3 + 3) & ~3);
        for (int y = 0; y < rows.height; ++y)
            for (int x = 0; x < rows.width; ++x) {
                const uint32_t p = rows.row(y)[x];
                BYTE* out = packed.data() + y * packedStride + x * 3;
                // Lowest byte first, dropping the top one: 0xFF336699 is stored as 99, 66, 33.
                out[0] = static_cast<BYTE>(p);
                out[1] = static_cast<BYTE>(p >> 8);
                out[2] = static_cast<BYTE>(p >> 16);
            }
        if (FAILED(frame->WritePixels(static_cast<UINT>(rows.height), packedStride,
                                      static_cast<UINT>(packed.size()), packed.data())))
            return {};
    } else if (FAILED(frame->WritePixels(static_cast<UINT>(rows.height), stride,
                                         static_cast<UINT>(pixels.size() * 4),
                                         reinterpret_cast<BYTE*>(pixels.data())))) {
        return {};
    }
    // The frame has to be committed before the encoder, which then completes the file in the
    // stream.
    if (FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return {};
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream.get(), &memory)))
        return {};
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return {};
    // The length comes from the stream, as the memory block behind it can be larger than what was
    // written.
    const auto size = static_cast<std::size_t>(stat.cbSize.QuadPart);
    const void* bytes = GlobalLock(memory);
    if (!bytes)
        return {};
    std::string png(static_cast<const char*>(bytes), size);
    GlobalUnlock(memory);
    return png;
}

} // namespace qv::ui

namespace qv::ui {

std::array<std::uint64_t, 2> PixelDigest(const Picture& picture) {
    const PixelRows rows = RowsOf(picture);
    if (!rows.first || rows.width <= 0 || rows.height <= 0)
        return {0, 0};
    // The size goes in first.
    PixelDigester digest;
    // Width and height take separate halves of the word, so a 3 by 2 picture and a 2 by 3 one
    // start differently.
    digest.mix(static_cast<std::uint64_t>(rows.width) << 32 |
               static_cast<std::uint32_t>(rows.height));
    // Only width * 4 bytes of each row are hashed, so padding up to the stride has no influence.
    for (int y = 0; y < rows.height; ++y)
        digest.mixRow(reinterpret_cast<const unsigned char*>(rows.row(y)),
                      static_cast<std::size_t>(rows.width) * 4);
    return digest.result();
}

} // namespace qv::ui
