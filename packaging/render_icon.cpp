// Renders the program's SVG icon to a square PNG of a given size, through Qt's SVG image
// plug-in, for the icon theme's fixed-size folders.
//
// Usage: render_icon ICON.svg SIZE OUT.png
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_icon ICON.svg SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0 || size > 1024) {
        std::fprintf(stderr, "render_icon: '%s' is no icon size\n", argv[2]);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "render_icon: %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    QImageWriter writer(QString::fromLocal8Bit(argv[3]), "png");
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        std::fprintf(stderr, "render_icon: %s: %s\n", argv[3], qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
