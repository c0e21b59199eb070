// Fonts, colours, handler errors, event processing and the program-wide pointer.
#include "platform/text/TextCase.h"
#include "platform/ui/Events.h"
#include "platform/ui/FontMatch.h"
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
#include <fontconfig/fontconfig.h>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::ui {

namespace {

// The family of the face fontconfig gives for a request of the family alone, with its
// substitutions and defaults applied, as the toolkit's font matching asks it. Asked of
// fontconfig itself: the toolkit would load the face to say which it is.
QString FontconfigFace(const QString& family) {
    QString face;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return face;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* found = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch && found)
            face = QString::fromUtf8(reinterpret_cast<const char*>(found));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

// Whether fontconfig finds a face for the family: one of that name, or one its aliases put
// in its place ('Times New Roman' is Liberation Serif). For a name it knows nothing of it
// gives its default face, the one it gives a name that no font can have.
bool FontconfigFinds(const QString& family) {
    const QString face = FontconfigFace(family);
    if (face.compare(family, Qt::CaseInsensitive) == 0)
        return true;
    // fontconfig's default face, asked once: its fonts are taken to stay the same while the
    // program runs.
    static const QString fallback = FontconfigFace(QStringLiteral("\x01no such face"));
    return !face.isEmpty() && face != fallback;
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

FontMatch MatchFont(const std::string& name) {
    QFont font;
    const QStringList families = FamiliesFor(name);
    font.setFamilies(families);
    // "System" and "MS Sans Serif" name the sans on purpose; any other name that comes out as
    // the fallback families was not found.
    const bool chosen = EqualsNoCase(name, "System") || EqualsNoCase(name, "MS Sans Serif");
    const bool found = families.size() == 1 && families.front() == QString::fromStdString(name);
    return {QFontInfo(font).family().toStdString(), !chosen && !found};
}

namespace {

QFont FontWith(const FontRecord& f, const QStringList& families) {
    QFont font;
    font.setFamilies(families);
    font.setBold(f.bold || EqualsNoCase(f.name, "System"));
    font.setPointSizeF(f.size);
    font.setItalic(f.italic);
    font.setStrikeOut(f.strikethrough);
    font.setUnderline(f.underline);
    return font;
}

} // namespace

QFont BuildQFont(const FontRecord& f) {
    return FontWith(f, FamiliesFor(f.name));
}

namespace {

struct KnownFont {
    FontRecord record;
    QFont font;
    QFontMetrics metrics;
    // Widths of single-line texts measured in this font, so that a title that many buttons
    // share is shaped once.
    std::unordered_map<std::string, int> widths;
};

// Texts a font remembers widths for; when full, it starts again.
constexpr std::size_t MaxKnownWidths = 512;

// A screen's buttons, captions and tip pane use a handful of font specs; when more are in
// use than this, the oldest is built again when it is next asked for.
constexpr std::size_t MaxKnownFonts = 32;

struct KnownFonts {
    std::vector<KnownFont> fonts;
    // The families each font name was given: asking fontconfig takes two font matches.
    std::unordered_map<std::string, QStringList> families;
    bool dropOnExit{false};
};

KnownFonts& TheKnownFonts() {
    static KnownFonts known;
    return known;
}

KnownFont& KnownFontFor(const FontRecord& record) {
    KnownFonts& known = TheKnownFonts();
    for (KnownFont& entry : known.fonts)
        if (entry.record == record)
            return entry;
    if (!known.dropOnExit) {
        // Fonts must go before the application tears down its font database.
        qAddPostRoutine([] {
            TheKnownFonts().fonts.clear();
            TheKnownFonts().families.clear();
            TheKnownFonts().dropOnExit = false;
        });
        known.dropOnExit = true;
    }
    if (known.fonts.size() >= MaxKnownFonts)
        known.fonts.erase(known.fonts.begin());
    auto families = known.families.find(record.name);
    if (families == known.families.end()) {
        if (known.families.size() >= MaxKnownFonts)
            known.families.clear();
        families = known.families.emplace(record.name, FamiliesFor(record.name)).first;
    }
    QFont font = FontWith(record, families->second);
    QFontMetrics metrics(font);
    known.fonts.push_back(KnownFont{record, std::move(font), std::move(metrics), {}});
    return known.fonts.back();
}

} // namespace

QFont MakeQFont(const FontRecord& record) {
    return KnownFontFor(record).font;
}

const QFontMetrics& MetricsOf(const FontRecord& record) {
    return KnownFontFor(record).metrics;
}

int LineWidthPixels(const FontRecord& record, std::string_view line) {
    KnownFont& known = KnownFontFor(record);
    const auto found = known.widths.find(std::string(line));
    if (found != known.widths.end())
        return found->second;
    const int width = known.metrics.horizontalAdvance(
        QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    if (known.widths.size() >= MaxKnownWidths)
        known.widths.clear();
    known.widths.emplace(line, width);
    return width;
}

int LineHeightPixels(const FontRecord& record) {
    return KnownFontFor(record).metrics.height();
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

void EndEventLoopAfterError() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QCoreApplication::exit(1);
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
