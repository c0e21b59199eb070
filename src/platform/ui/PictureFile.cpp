#include "platform/ui/PictureFile.h"

#include "platform/paths/DosPath.h"
#include "platform/paths/RegularFile.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

namespace qv::ui {

// A decoded picture's share of the budget of all loaded pictures, given back when the last
// copy of its pixels is gone.
struct PictureBudgetShare {
    explicit PictureBudgetShare(int64_t b) : bytes(b) {}
    ~PictureBudgetShare();
    PictureBudgetShare(const PictureBudgetShare&) = delete;
    PictureBudgetShare& operator=(const PictureBudgetShare&) = delete;
    int64_t bytes;
};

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

uint32_t Le32(const QByteArray& b, int at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t Le16(const QByteArray& b, int at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}

// The formats the loader reads, told apart by their first bytes.
enum class Kind { None, Bmp, Gif, Jpeg, Png };

Kind KindOf(const QByteArray& head) {
    if (head.startsWith("BM"))
        return Kind::Bmp;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return Kind::Gif;
    if (head.startsWith("\xFF\xD8"))
        return Kind::Jpeg;
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return Kind::Png;
    return Kind::None;
}

const char* FormatName(Kind kind) {
    switch (kind) {
    case Kind::Bmp:
        return "bmp";
    case Kind::Gif:
        return "gif";
    case Kind::Jpeg:
        return "jpeg";
    case Kind::Png:
        return "png";
    case Kind::None:
        break;
    }
    return "";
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
std::optional<BmpHeader> ReadBmpHeader(const QByteArray& head) {
    if (head.size() < 26 || !head.startsWith("BM"))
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
bool LooksComplete(QIODevice& file, Kind kind, const std::optional<BmpHeader>& bmp) {
    const qint64 size = file.size();
    if (kind == Kind::Bmp) {
        // Run-length compressed bitmaps have no fixed size; their decoder stops at the end.
        if (bmp->compression != 0 && bmp->compression != 3)
            return true;
        // At most 16384 * 65535 bits a row and 16384 rows: far inside 64 bits.
        const int64_t stride = (bmp->width * bmp->bpp + 31) / 32 * 4;
        return size >= int64_t{bmp->offset} + stride * bmp->rows();
    }
    auto tail = [&](qint64 n) {
        const qint64 keep = file.pos();
        file.seek(std::max<qint64>(0, size - n));
        const QByteArray t = file.read(n);
        file.seek(keep);
        return t;
    };
    switch (kind) {
    case Kind::Png:
        return tail(64).contains("IEND");
    case Kind::Jpeg:
        return tail(4096).contains("\xFF\xD9");
    case Kind::Gif:
        return tail(16).contains(';');
    default:
        return false;
    }
}

bool WithinLimits(const QSize& size) {
    return size.width() >= 1 && size.width() <= MaxPictureSide && size.height() >= 1 &&
           size.height() <= MaxPictureSide &&
           int64_t{size.width()} * size.height() * 4 <= int64_t{MaxPictureMegabytes} << 20;
}

// The size of the image that decoding makes, known before any pixel is decoded. A GIF's
// decoder makes an image of the logical screen, whatever the size of its first frame (the
// size the reader reports), so the larger of the two counts.
std::optional<QSize> SizeBeforeDecoding(Kind kind, const std::optional<BmpHeader>& bmp,
                                        const QByteArray& head, QImageReader& reader) {
    if (kind == Kind::Bmp)
        return QSize(static_cast<int>(bmp->width), static_cast<int>(bmp->rows()));
    QSize size = reader.size();
    if (kind == Kind::Gif) {
        if (head.size() < 10)
            return std::nullopt;
        size = QSize(std::max<int>(size.width(), Le16(head, 6)),
                     std::max<int>(size.height(), Le16(head, 8)));
    }
    if (!size.isValid())
        return std::nullopt;
    return size;
}

// The common bitmap decoded a row at a time, as the toolkit's decoder would but without its
// per-pixel work. A null image when the rows cannot be read.
QImage ReadPlainBitmap(QIODevice& file, const BmpHeader& h) {
    const auto width = static_cast<int>(h.width);
    const auto rows = static_cast<int>(h.rows());
    const qint64 stride = (int64_t{width} * 24 + 31) / 32 * 4;
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull() || !file.seek(h.offset))
        return {};
    QByteArray row(static_cast<qsizetype>(stride), Qt::Uninitialized);
    for (int i = 0; i < rows; ++i) {
        if (file.read(row.data(), stride) != stride)
            return {};
        // Rows are stored from the bottom up unless the height is negative.
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(h.height > 0 ? rows - 1 - i : i));
        const auto* in = reinterpret_cast<const unsigned char*>(row.constData());
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}

std::shared_ptr<PictureData> Failed(PictureFailure& why, PictureFailure failure) {
    why = failure;
    return nullptr;
}

// The picture of an open file, decoded within the limits and the budget; nullptr when it
// cannot be loaded.
std::shared_ptr<PictureData> Decode(QFile& file, PictureFailure& why) {
    const QByteArray head = file.peek(64);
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
    // Straight to the format's decoder: asking every image plug-in whether it knows the
    // file would load them all.
    QImageReader reader(&file, FormatName(kind));
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(MaxPictureMegabytes);
    // The size is checked, and its bytes taken from the budget, before any pixel is decoded.
    const std::optional<QSize> size = SizeBeforeDecoding(kind, bmp, head, reader);
    if (!size)
        return Failed(why, PictureFailure::Undecodable);
    if (!WithinLimits(*size))
        return Failed(why, PictureFailure::TooLarge);
    std::shared_ptr<PictureBudgetShare> share =
        TakeShare(int64_t{size->width()} * size->height() * 4);
    if (!share)
        return Failed(why, PictureFailure::TooLarge);
    QImage image;
    if (bmp && IsPlainBitmap(*bmp)) {
        image = ReadPlainBitmap(file, *bmp);
        const auto dpmX = static_cast<int32_t>(Le32(head, 38));
        const auto dpmY = static_cast<int32_t>(Le32(head, 42));
        if (!image.isNull() && dpmX > 0)
            image.setDotsPerMeterX(dpmX);
        if (!image.isNull() && dpmY > 0)
            image.setDotsPerMeterY(dpmY);
    } else if (!reader.read(&image)) {
        return Failed(why, PictureFailure::Undecodable);
    }
    if (image.isNull())
        return Failed(why, PictureFailure::Undecodable);
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    // The decoder has the last word on the size; the share follows it.
    if (image.isNull() || !WithinLimits(image.size()) || !ResizeShare(*share, image.sizeInBytes()))
        return Failed(why, PictureFailure::TooLarge);
    auto data = std::make_shared<PictureData>();
    data->image = std::move(image);
    data->budget = std::move(share);
    data->sharedByLoader = true;
    return data;
}

// A hash of the file's bytes, read through its descriptor; nothing when reading fails.
std::optional<uint64_t> HashOfFile(int fd) {
    uint64_t hash = 0xCBF29CE484222325ull;
    std::vector<char> buffer(64 << 10);
    uint64_t length = 0;
    for (;;) {
        const ssize_t n = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        std::size_t i = 0;
        for (; i + 8 <= static_cast<std::size_t>(n); i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, buffer.data() + i, 8);
            hash = (hash ^ word) * 0x100000001B3ull;
        }
        for (; i < static_cast<std::size_t>(n); ++i)
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 0x100000001B3ull;
        length += static_cast<uint64_t>(n);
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
    const FileStamps& stamps = opened->Stamps();
    const Fingerprint fingerprint{stamps.device, stamps.inode, stamps.size,
                                  StampNanoseconds(stamps.modified),
                                  StampNanoseconds(stamps.changed)};
    std::optional<uint64_t> hash;
    bool hashed = false;
    auto hashNow = [&] {
        if (!hashed) {
            hash = HashOfFile(opened->Descriptor());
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
    QFile file;
    if (!file.open(opened->Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        why = PictureFailure::Unreadable;
        return {};
    }
    std::shared_ptr<PictureData> data = Decode(file, why);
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
