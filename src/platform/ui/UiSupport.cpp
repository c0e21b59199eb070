// Fonts, colours, handler errors, event processing and the program-wide pointer.
#include "platform/Error.h"
#include "platform/ProductTitles.h"
#include "platform/TextCase.h"
#include "platform/ui/Events.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/detail/ControlImpl.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFontInfo>
#include <QPalette>
#include <QPixmap>
#include <QThread>
#include <QTimer>

namespace qv::ui {

namespace {

// Whether fontconfig finds a face for the family: one of that name, or one its aliases put
// in its place ('Times New Roman' is Liberation Serif). For a name it knows nothing of it
// gives its default face, the one it gives a name that no font can have.
bool FontconfigFinds(const QString& family) {
    QFont asked;
    asked.setFamilies({family});
    const QString face = QFontInfo(asked).family();
    if (face.compare(family, Qt::CaseInsensitive) == 0)
        return true;
    QFont unknown;
    unknown.setFamilies({QStringLiteral("\x01no such face")});
    return face != QFontInfo(unknown).family();
}

QStringList FamiliesFor(const std::string& name) {
    // "System" is the platform's bold sans; the old dialog font is the sans as well.
    if (EqualsNoCase(name, "System"))
        return {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    const QString family = QString::fromStdString(name);
    // The name alone, so that fontconfig's aliases choose the face; a second family would be
    // taken before them whenever it is installed.
    if (!EqualsNoCase(name, "MS Sans Serif") && FontconfigFinds(family))
        return {family};
    return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

} // namespace

QFont MakeQFont(const FontRecord& f) {
    QFont font;
    font.setFamilies(FamiliesFor(f.name));
    font.setBold(f.bold || EqualsNoCase(f.name, "System"));
    font.setPointSizeF(f.size);
    font.setItalic(f.italic);
    font.setStrikeOut(f.strikethrough);
    font.setUnderline(f.underline);
    return font;
}

QColor MakeQColor(Colour c) {
    if (c < 0) {
        // A system colour by its index.
        const QPalette p = QApplication::palette();
        switch (c & 0xFF) {
        case 5:
            return p.color(QPalette::Base);
        case 8:
            return p.color(QPalette::Text);
        case 15:
            return p.color(QPalette::Button);
        default:
            return p.color(QPalette::Window);
        }
    }
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

namespace {
bool g_endedByError = false;
} // namespace

bool EndedByUnhandledError() {
    return g_endedByError;
}

void ReportUnhandledError(const std::exception& error) {
    g_endedByError = true;
    ShowMessage(RunTimeErrorText(error), MessageButtons::Ok, MessageIcon::Error, ApplicationTitle);
    // The program ends: no window stays behind.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(1);
}

void InvokeHandler(const std::function<void()>& handler) {
    if (!handler)
        return;
    if (g_endedByError)
        return;
    try {
        handler();
    } catch (const std::exception& e) {
        ReportUnhandledError(e);
    }
}

void ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitForEvents(int maxMilliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (maxMilliseconds <= 0)
        return;
    // Sleep in the event dispatcher until something arrives or the time is up.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(maxMilliseconds);
    if (auto* dispatcher = QThread::currentThread()->eventDispatcher())
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

namespace {
struct ProgramPointerState {
    PointerImage image;
    PointerShape shape{PointerShape::Default};
    bool overridden{false};
};
ProgramPointerState& PointerState() {
    static ProgramPointerState state;
    return state;
}

QCursor CursorOf(const PointerImage& image) {
    const QImage* img = ImageOf(image.image);
    if (!img)
        return QCursor(Qt::ArrowCursor);
    QImage argb = img->convertToFormat(QImage::Format_ARGB32);
    const QRgb key =
        qRgb(RedOf(image.transparent), GreenOf(image.transparent), BlueOf(image.transparent));
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[x] = 0;
    }
    return QCursor(QPixmap::fromImage(argb), image.hotX, image.hotY);
}

void ApplyPointer() {
    ProgramPointerState& s = PointerState();
    if (s.shape == PointerShape::Default) {
        if (s.overridden)
            QGuiApplication::restoreOverrideCursor();
        s.overridden = false;
        return;
    }
    const QCursor cursor =
        s.shape == PointerShape::Custom ? CursorOf(s.image) : QCursor(Qt::ArrowCursor);
    if (s.overridden)
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
    s.overridden = true;
}
} // namespace

void SetProgramPointerImage(const PointerImage& image) {
    ProgramPointerState& s = PointerState();
    s.image = image;
    if (s.shape == PointerShape::Custom)
        ApplyPointer();
}

void SetProgramPointer(PointerShape shape) {
    if (shape == PointerState().shape)
        return;
    PointerState().shape = shape;
    ApplyPointer();
}

PointerShape ProgramPointer() {
    return PointerState().shape;
}

} // namespace qv::ui
