// The picture loader's Qt side: the file read through its descriptor, Qt's image decoders
// and QImage pixels.
#include "platform/ui/PictureFile.h"
#include "platform/ui/detail/Access.h"
#include "platform/ui/detail/ControlImpl.h"
#include "platform/ui/detail/PictureDecoding.h"

#include <QFile>
#include <QImageReader>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::ui {

// Asks the open descriptor, not the path, so the answer stays about the same file even if its name
// is reused meanwhile. It is -1 when the descriptor cannot be queried.
int64_t PictureInput::size() const {
    struct stat st {};
    return fstat(m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// Loops because one pread may deliver less than was asked. A file that ends early gives a shorter
// string, empty at or past the end; nullopt means a read error. pread leaves the descriptor's
// position alone, which matters because QtDecoder opens a QFile on the same descriptor.
std::optional<std::string> PictureInput::read(int64_t offset, std::size_t count) const {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n =
            pread(m_fd, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
        // A signal interrupted the call before it read anything; it is simply asked again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

namespace {

const char* FormatName(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bmp:
        return "bmp";
    case PictureKind::Gif:
        return "gif";
    case PictureKind::Jpeg:
        return "jpeg";
    case PictureKind::Png:
        return "png";
    case PictureKind::None:
        break;
    }
    return "";
}

class QtDecoder : public ToolkitDecoder {
public:
    QtDecoder(int fd, PictureKind kind) {
        // DontCloseHandle leaves the descriptor to its owner: destroying the decoder does not
        // close it.
        m_open = m_file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
        // Straight to the format's decoder: asking every image plug-in whether it knows the
        // file would load them all.
        m_reader.setDevice(&m_file);
        m_reader.setFormat(FormatName(kind));
        m_reader.setAutoDetectImageFormat(false);
        // The limit is static in Qt, so it holds for each QImageReader of the process. A picture
        // that needs more memory makes read() fail, and decode() returns null.
        m_reader.setAllocationLimit(MaxPictureMegabytes);
    }
    bool isOpen() const { return m_open; }

    std::optional<std::pair<int, int>> size() override {
        const QSize size = m_reader.size();
        if (!size.isValid())
            return std::nullopt;
        return std::pair{size.width(), size.height()};
    }

    std::shared_ptr<PictureData> decode() override {
        QImage image;
        if (!m_reader.read(&image) || image.isNull())
            return nullptr;
        // The rest of the picture code casts scan lines to 32-bit pixels, so an image in another
        // format has to be converted before it is stored.
        if (image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull())
            return nullptr;
        auto data = std::make_shared<PictureData>();
        data->image = std::move(image);
        return data;
    }

private:
    // Declared before m_reader, which keeps a pointer to it: members are destroyed in reverse
    // order, so the reader goes first.
    QFile m_file;
    QImageReader m_reader;
    bool m_open{false};
};

} // namespace

// The decoder reads through the input's descriptor without owning it, so that descriptor must stay
// open until decoding is done.
std::unique_ptr<ToolkitDecoder> OpenToolkitDecoder(const PictureInput& input, PictureKind kind) {
    auto decoder = std::make_unique<QtDecoder>(input.fd(), kind);
    if (!decoder->isOpen())
        return nullptr;
    return decoder;
}

// The pixels start uninitialised, so the caller has to write each of them through `rows`. That
// view points into the returned data and is valid only while the data lives and its image is not
// replaced or detached.
std::shared_ptr<PictureData> NewPictureData(int width, int height, int dotsPerMetreX,
                                            int dotsPerMetreY, PixelRows& rows) {
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;
    if (dotsPerMetreX > 0)
        image.setDotsPerMeterX(dotsPerMetreX);
    if (dotsPerMetreY > 0)
        image.setDotsPerMeterY(dotsPerMetreY);
    auto data = std::make_shared<PictureData>();
    data->image = std::move(image);
    // PixelRows counts its stride in pixels, QImage in bytes: a row 5 pixels wide takes 20 bytes,
    // which gives a stride of 5.
    rows = {reinterpret_cast<uint32_t*>(data->image.bits()), data->image.bytesPerLine() / 4, width,
            height};
    return data;
}

std::pair<int, int> PictureDataSize(const PictureData& data) {
    return {data.image.width(), data.image.height()};
}

// The budget share lives as long as the data holds it. The flag makes Picture::mutableData copy
// before a write even when one picture alone holds the data.
void AdoptDecoded(PictureData& data, std::shared_ptr<PictureBudgetShare> share) {
    data.budget = std::move(share);
    data.sharedByLoader = true;
}

} // namespace qv::ui
