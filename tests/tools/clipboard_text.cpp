// Prints the text on the X clipboard, for end-to-end tests that read what a window copied
// there (a message box copies its text on Ctrl+C). Prints nothing when there is none.
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Let the connection settle so the clipboard owner is asked, not a stale cache.
    QTimer::singleShot(200, [&] {
        const QByteArray text = QApplication::clipboard()->text().toUtf8();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
        app.quit();
    });
    return app.exec();
}
