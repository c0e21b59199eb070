#include "platform/ui/PictureFile.h"

#include "platform/paths/DosPath.h"
#include "platform/paths/RegularFile.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/PictureDecoding.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::ui {

namespace {

std::atomic<int64_t> g_loadedBytes{0};

// Takes `bytes` more of the budget; false, taking nothing, when that would go past it.
bool TakeBudget(int64_t bytes) {
    int64_t used = g_loadedBytes.load();
    do {
        if (bytes > MaxLoadedPictureBytes - used)
            return false;
    } while (!g_loadedBytes.compare_exchange_weak(used, used + bytes));
    return true;
}

std::shared_ptr<PictureBudgetShare> TakeShare(int64_t bytes) {
    if (!TakeBudget(bytes))
        return nullptr;
    return std::make_shared<PictureBudgetShare>(bytes);
}

// Makes the share `bytes` large; false, leaving it as it was, when the budget has no room.
bool ResizeShare(PictureBudgetShare& share, int64_t bytes) {
    if (bytes > share.bytes && !TakeBudget(bytes - share.bytes))
        return false;
    if (bytes < share.bytes)
        g_loadedBytes -= share.bytes - bytes;
    share.bytes = bytes;
    return true;
}

} // namespace

PictureBudgetShare::~PictureBudgetShare() {
    g_loadedBytes -= bytes;
}

namespace {

uint32_t Le32(std::string_view b, std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t Le16(std::string_view b, std::size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}

using Kind = PictureKind;

Kind KindOf(std::string_view head) {
    if (head.starts_with("BM"))
        return Kind::Bmp;
    if (head.starts_with("GIF87a") || head.starts_with("GIF89a"))
        return Kind::Gif;
    if (head.starts_with("\xFF\xD8"))
        return Kind::Jpeg;
    if (head.starts_with("\x89PNG\r\n\x1A\n"))
        return Kind::Png;
    return Kind::None;
}

// The fields of a bitmap's headers that decide its size, read as the toolkit's decoder reads
// them: the 12-byte OS/2 header has signed 16-bit sides, the others signed 32-bit ones. A
// negative height stores the rows from the top down.
struct BmpHeader {
    uint32_t offset{0}, infoSize{0}, compression{0};
    int64_t width{0}, height{0};
    int planes{0}, bpp{0};
    int64_t rows() const { return height < 0 ? -height : height; }
};

// Nothing when the headers are cut short or claim a size outside 1 to MaxPictureSide pixels
// a side. Every product of sides is taken only after that check, so none can overflow.
std::optional<BmpHeader> ReadBmpHeader(std::string_view head) {
    if (head.size() < 26 || !head.starts_with("BM"))
        return std::nullopt;
    BmpHeader h;
    h.offset = Le32(head, 10);
    h.infoSize = Le32(head, 14);
    if (h.infoSize == 12) {
        h.width = static_cast<int16_t>(Le16(head, 18));
        h.height = static_cast<int16_t>(Le16(head, 20));
        h.planes = Le16(head, 22);
        h.bpp = Le16(head, 24);
    } else if (h.infoSize >= 40 && head.size() >= 46) {
        h.width = static_cast<int32_t>(Le32(head, 18));
        h.height = static_cast<int32_t>(Le32(head, 22));
        h.planes = Le16(head, 26);
        h.bpp = Le16(head, 28);
        h.compression = Le32(head, 30);
    } else {
        return std::nullopt;
    }
    if (h.width < 1 || h.width > MaxPictureSide || h.rows() < 1 || h.rows() > MaxPictureSide)
        return std::nullopt;
    return h;
}

// The common bitmap (24 bits a pixel, uncompressed), which the loader decodes itself.
bool IsPlainBitmap(const BmpHeader& h) {
    return h.infoSize >= 40 && h.planes == 1 && h.bpp == 24 && h.compression == 0 &&
           h.offset >= 14 + uint64_t{h.infoSize};
}

// The info headers that the toolkit's decoder reads by their own layout; it takes any other
// size for the OS/2 1.x header and reads sides from the wrong fields.
bool ToolkitReadsHeader(const BmpHeader& h) {
    return h.infoSize == 12 || h.infoSize == 40 || h.infoSize == 64 || h.infoSize == 108 ||
           h.infoSize == 124;
}

// The decoders of the toolkit show what they could read of a cut-off file and call it a
// success; a picture that is not all there is refused here, by its format's own rules.
bool LooksComplete(const PictureInput& file, Kind kind, const std::optional<BmpHeader>& bmp) {
    const int64_t size = file.size();
    if (size < 0)
        return false;
    if (kind == Kind::Bmp) {
        // Run-length compressed bitmaps have no fixed size; their decoder stops at the end.
        if (bmp->compression != 0 && bmp->compression != 3)
            return true;
        // At most 16384 * 65535 bits a row and 16384 rows: far inside 64 bits.
        const int64_t stride = (bmp->width * bmp->bpp + 31) / 32 * 4;
        return size >= int64_t{bmp->offset} + stride * bmp->rows();
    }
    auto tail = [&](int64_t n) {
        const int64_t from = std::max<int64_t>(0, size - n);
        return file.read(from, static_cast<std::size_t>(size - from)).value_or(std::string());
    };
    switch (kind) {
    case Kind::Png:
        return tail(64).find("IEND") != std::string::npos;
    case Kind::Jpeg:
        return tail(4096).find("\xFF\xD9") != std::string::npos;
    case Kind::Gif:
        return tail(16).find(';') != std::string::npos;
    default:
        return false;
    }
}

bool WithinLimits(int width, int height) {
    return width >= 1 && width <= MaxPictureSide && height >= 1 && height <= MaxPictureSide &&
           int64_t{width} * height * 4 <= int64_t{MaxPictureMegabytes} << 20;
}

// The size of the image that decoding makes, known before any pixel is decoded. A GIF's
// decoder makes an image of the logical screen, whatever the size of its first frame (the
// size the reader reports), so the larger of the two counts.
std::optional<std::pair<int, int>> SizeBeforeDecoding(Kind kind,
                                                      const std::optional<BmpHeader>& bmp,
                                                      std::string_view head,
                                                      ToolkitDecoder* decoder) {
    if (kind == Kind::Bmp)
        return std::pair{static_cast<int>(bmp->width), static_cast<int>(bmp->rows())};
    std::optional<std::pair<int, int>> size = decoder->size();
    if (!size)
        return std::nullopt;
    if (kind == Kind::Gif) {
        if (head.size() < 10)
            return std::nullopt;
        size = std::pair{std::max<int>(size->first, Le16(head, 6)),
                         std::max<int>(size->second, Le16(head, 8))};
    }
    return size;
}

// The common bitmap decoded a row at a time, as the toolkit's decoder would but without its
// per-pixel work. Nothing when the rows cannot be read.
std::shared_ptr<PictureData> ReadPlainBitmap(const PictureInput& file, const BmpHeader& h,
                                             std::string_view head) {
    const auto width = static_cast<int>(h.width);
    const auto rows = static_cast<int>(h.rows());
    const std::size_t stride = (static_cast<std::size_t>(width) * 24 + 31) / 32 * 4;
    const auto dpmX = static_cast<int32_t>(Le32(head, 38));
    const auto dpmY = static_cast<int32_t>(Le32(head, 42));
    PixelRows pixels;
    std::shared_ptr<PictureData> data =
        NewPictureData(width, rows, std::max(0, dpmX), std::max(0, dpmY), pixels);
    if (!data)
        return nullptr;
    // Rows are read in blocks of about 64 KiB.
    const int rowsPerRead = std::max<int>(1, static_cast<int>((64u << 10) / stride));
    int64_t offset = h.offset;
    for (int i = 0; i < rows; i += rowsPerRead) {
        const int count = std::min(rowsPerRead, rows - i);
        const std::optional<std::string> block = file.read(offset, stride * count);
        if (!block || block->size() != stride * count)
            return nullptr;
        offset += static_cast<int64_t>(block->size());
        for (int k = 0; k < count; ++k) {
            // Rows are stored from the bottom up unless the height is negative.
            const int r = i + k;
            uint32_t* out = pixels.row(h.height > 0 ? rows - 1 - r : r);
            const auto* in = reinterpret_cast<const unsigned char*>(block->data()) + stride * k;
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = 0xFF000000u | uint32_t{in[2]} << 16 | uint32_t{in[1]} << 8 | in[0];
        }
    }
    return data;
}

std::shared_ptr<PictureData> Failed(PictureFailure& why, PictureFailure failure) {
    why = failure;
    return nullptr;
}

// The picture of an open file, decoded within the limits and the budget; nullptr when it
// cannot be loaded.
std::shared_ptr<PictureData> Decode(const PictureInput& file, PictureFailure& why) {
    const std::string head = file.read(0, 64).value_or(std::string());
    const Kind kind = KindOf(head);
    if (kind == Kind::None)
        return Failed(why, PictureFailure::UnknownFormat);
    std::optional<BmpHeader> bmp;
    if (kind == Kind::Bmp && !(bmp = ReadBmpHeader(head)))
        return Failed(why, PictureFailure::UnknownFormat);
    if (bmp && !IsPlainBitmap(*bmp) && !ToolkitReadsHeader(*bmp))
        return Failed(why, PictureFailure::UnknownFormat);
    if (!LooksComplete(file, kind, bmp))
        return Failed(why, PictureFailure::Truncated);
    const bool plain = bmp && IsPlainBitmap(*bmp);
    std::unique_ptr<ToolkitDecoder> decoder = plain ? nullptr : OpenToolkitDecoder(file, kind);
    if (!plain && !decoder)
        return Failed(why, PictureFailure::Undecodable);
    // The size is checked, and its bytes taken from the budget, before any pixel is decoded.
    const std::optional<std::pair<int, int>> size =
        SizeBeforeDecoding(kind, bmp, head, decoder.get());
    if (!size)
        return Failed(why, PictureFailure::Undecodable);
    if (!WithinLimits(size->first, size->second))
        return Failed(why, PictureFailure::TooLarge);
    std::shared_ptr<PictureBudgetShare> share = TakeShare(int64_t{size->first} * size->second * 4);
    if (!share)
        return Failed(why, PictureFailure::TooLarge);
    std::shared_ptr<PictureData> data =
        plain ? ReadPlainBitmap(file, *bmp, head) : decoder->decode();
    if (!data)
        return Failed(why, PictureFailure::Undecodable);
    // The decoder has the last word on the size; the share follows it.
    const auto [width, height] = PictureDataSize(*data);
    if (!WithinLimits(width, height) || !ResizeShare(*share, int64_t{width} * height * 4))
        return Failed(why, PictureFailure::TooLarge);
    AdoptDecoded(*data, std::move(share));
    return data;
}

// A hash of the file's bytes; nothing when reading fails.
std::optional<uint64_t> HashOfFile(const PictureInput& file) {
    uint64_t hash = 0xCBF29CE484222325ull;
    uint64_t length = 0;
    for (;;) {
        const std::optional<std::string> block =
            file.read(static_cast<int64_t>(length), std::size_t{64} << 10);
        if (!block)
            return std::nullopt;
        const std::size_t n = block->size();
        if (n == 0)
            break;
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, block->data() + i, 8);
            hash = (hash ^ word) * 0x100000001B3ull;
        }
        for (; i < n; ++i)
            hash = (hash ^ static_cast<unsigned char>((*block)[i])) * 0x100000001B3ull;
        length += n;
    }
    return hash ^ length;
}

// The identity and state of a file as its stamps give them.
struct Fingerprint {
    uint64_t device{0}, inode{0}, size{0};
    int64_t modified{0}, changed{0};
    bool operator==(const Fingerprint&) const = default;
    bool sameFile(const Fingerprint& o) const { return device == o.device && inode == o.inode; }
};

// The pictures decoded from files that are alive, by the file they were decoded from. Only
// weak references are kept, so a picture goes when its last holder lets it go. A file whose
// later stamp is younger than the coarsest stamp step could be written again without its
// stamps moving: until its content has been read well after that stamp, it is compared by
// the hash of its bytes as well.
class LoadedPictures {
public:
    static LoadedPictures& Instance() {
        static LoadedPictures pictures;
        return pictures;
    }

    // The data decoded from the file as it is now, if a picture of it is alive. `hashNow`
    // gives the hash of the file's bytes, when they must be compared.
    template <typename HashNow>
    std::shared_ptr<PictureData> Find(const Fingerprint& file, int64_t openedAt,
                                      HashNow&& hashNow) {
        std::lock_guard lock(m_mutex);
        Prune();
        for (Entry& e : m_entries) {
            if (!(e.file == file))
                continue;
            std::shared_ptr<PictureData> data = e.data.lock();
            if (!data)
                return nullptr;
            if (!e.settled) {
                const std::optional<uint64_t> hash = hashNow();
                if (!hash || *hash != e.hash)
                    return nullptr;
                e.settled = Settled(file, openedAt);
            }
            return data;
        }
        return nullptr;
    }

    // Remembers the data decoded from the file, opened at `openedAt`; `hash` is that of the
    // bytes it was decoded from, needed while the file's stamps are young.
    void Publish(const Fingerprint& file, int64_t openedAt, std::optional<uint64_t> hash,
                 const std::shared_ptr<PictureData>& data) {
        const bool settled = Settled(file, openedAt);
        if (!settled && !hash)
            return;
        std::lock_guard lock(m_mutex);
        Prune();
        std::erase_if(m_entries, [&](const Entry& e) { return e.file.sameFile(file); });
        m_entries.push_back(Entry{file, hash.value_or(0), settled, data});
    }

    static bool Settled(const Fingerprint& file, int64_t openedAt) {
        return openedAt - std::max(file.modified, file.changed) > StampStepNs;
    }

private:
    struct Entry {
        Fingerprint file;
        uint64_t hash{0};
        bool settled{false};
        std::weak_ptr<PictureData> data;
    };

    void Prune() {
        std::erase_if(m_entries, [](const Entry& e) { return e.data.expired(); });
    }

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace

Picture LoadPictureFile(std::string_view dosPath) {
    PictureFailure why = PictureFailure::None;
    return LoadPictureFile(dosPath, why);
}

Picture LoadPictureFile(std::string_view dosPath, PictureFailure& why) {
    why = PictureFailure::None;
    const std::optional<std::string> path = dos::ResolveExisting(dosPath);
    if (!path) {
        why = PictureFailure::Missing;
        return {};
    }
    const int64_t openedAt = WallClockNanoseconds();
    // Never blocking, regular files only: a FIFO, a device or a folder is no picture.
    std::optional<OpenedFile> opened = OpenRegularFile(*path);
    if (!opened) {
        why = IsRegularFile(*path) ? PictureFailure::Unreadable : PictureFailure::NotAFile;
        return {};
    }
    const PictureInput input(opened->Descriptor());
    const FileStamps& stamps = opened->Stamps();
    const Fingerprint fingerprint{stamps.device, stamps.inode, stamps.size,
                                  StampNanoseconds(stamps.modified),
                                  StampNanoseconds(stamps.changed)};
    std::optional<uint64_t> hash;
    bool hashed = false;
    auto hashNow = [&] {
        if (!hashed) {
            hash = HashOfFile(input);
            hashed = true;
        }
        return hash;
    };
    LoadedPictures& loaded = LoadedPictures::Instance();
    if (std::shared_ptr<PictureData> shared = loaded.Find(fingerprint, openedAt, hashNow))
        return detail::Access::makePicture(std::move(shared));
    // The bytes of a young file are hashed before they are decoded: a change made in
    // between then shows as a hash that no later load matches.
    if (!LoadedPictures::Settled(fingerprint, openedAt))
        hashNow();
    std::shared_ptr<PictureData> data = Decode(input, why);
    if (!data)
        return {};
    loaded.Publish(fingerprint, openedAt, hash, data);
    return detail::Access::makePicture(std::move(data));
}

const char* PictureFailureText(PictureFailure failure) {
    switch (failure) {
    case PictureFailure::None:
        break;
    case PictureFailure::Missing:
        return "no such file";
    case PictureFailure::NotAFile:
        return "not a regular file";
    case PictureFailure::Unreadable:
        return "the file cannot be read";
    case PictureFailure::UnknownFormat:
        return "not a picture format that can be read (BMP, GIF, JPEG, PNG)";
    case PictureFailure::Truncated:
        return "the file is truncated";
    case PictureFailure::TooLarge:
        return "the picture is too large";
    case PictureFailure::Undecodable:
        return "the picture cannot be decoded";
    }
    return "";
}

int64_t LoadedPictureBytes() {
    return g_loadedBytes.load();
}

} // namespace qv::ui
