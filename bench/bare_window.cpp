// The yardstick of the start-up benchmark: a bare Qt program that shows one borderless
// window with a background bitmap, and nothing else.
//
// Usage: bare_window BITMAP

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace {

class BareWindow : public QWidget {
public:
    explicit BareWindow(const QPixmap& background)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_background(background) {
        setWindowTitle("bare_window");
        setFixedSize(m_background.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_background);
    }

private:
    QPixmap m_background;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_window BITMAP\n");
        return 2;
    }
    const QPixmap background(QString::fromLocal8Bit(argv[1]));
    if (background.isNull()) {
        std::fprintf(stderr, "bare_window: cannot load %s\n", argv[1]);
        return 1;
    }
    BareWindow window(background);
    window.show();
    return app.exec();
}
