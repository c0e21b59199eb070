#pragma once

// The Qt side of the window layer: what every control keeps and the widget it is shown by.
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"
#include "platform/ui/detail/ControlState.h"
#include "platform/ui/detail/Handlers.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QPainter;

namespace qv::ui {

struct PictureBudgetShare;

struct PictureData {
    QImage image; // Format_RGB32
    // A picture decoded from a file: its share of the budget of decoded pictures, held until
    // the last copy of these pixels is gone, and whether the loader may hand the same data
    // to later loads of the file (then it is never written to in place).
    std::shared_ptr<PictureBudgetShare> budget;
    bool sharedByLoader{false};
};

Picture MakePicture(QImage image);
const QImage* ImageOf(const Picture& picture);

// The Qt font for a record. The font and its metrics are built once per record and kept
// (a few dozen records at most): building them asks fontconfig for the face each time.
QFont MakeQFont(const FontRecord& font);
const QFontMetrics& MetricsOf(const FontRecord& font);
// A new font built for the record, as MakeQFont gives it.
QFont BuildQFont(const FontRecord& font);
// LineWidthPixels: the font keeps the widths of the texts it measured last.
QColor MakeQColor(Colour colour);

// The pixels of `rect` (inside `source`) as an image that shares them with `source` until
// either is written to.
QImage SharedRegion(const QImage& source, const QRect& rect);

// Copies between images as StretchCopy does.
void StretchCopyImage(QImage& dst, int dx, int dy, int dw, int dh, const QImage& src, int sx,
                      int sy, int sw, int sh, uint32_t rop);

// Whether the layer's widgets paint every pixel they cover, so that the toolkit paints
// nothing beneath them: only where a pixel of the screen is a whole pixel of the program's.
// Under a scale factor other than 1 a widget's pixels and those its container leaves it
// are rounded apart and may miss a line of device pixels between them; there the
// container is painted beneath its controls.
bool PaintsEveryPixel();

// A painter of a device whose scale factor lies below 1 (QT_SCALE_FACTOR=0.8) draws unscaled:
// the toolkit scales only up. This gives it the factor, so that what it draws covers the
// widget's pixels on the device.
void ApplyScaleBelowOne(QPainter& painter);

struct ControlImpl : ControlState {
    ~ControlImpl() override;

    // Pushes the recorded state to the widget.
    void applyFont() override; // queued: see flushFont
    void flushFont();          // gives the widget the font now if a change is queued
    void applyColours() override;
    void applyGeometry() override;
    void applyVisible() override;
    void applyEnabled() override;
    void applyToolTip() override;
    void applyContainer() override;
    void bringToFront() override;
    void refresh() override;
    bool takeFocus() override;
    bool hasFocusNow() const override;
    void applyTabStop() override;
    void applyAccessibleName() override;
    virtual void geometryChanged() {}
    // The widget that holds child controls (for canvases).
    virtual QWidget* childHost() const { return widget.data(); }
    // How much smaller than its pixels a window is shown (1: not at all); see Window.cpp.
    virtual double ownZoom() const { return 1; }
    // The zoom of the window the control lies in.
    double windowZoom() const;

    QPointer<QWidget> widget;
    bool fontQueued{false};

    // Canvases only. The persistent image is made when something reads or draws on it; until
    // then the canvas shows its background colour with its picture at the top left. Where the
    // picture covers the canvas the image shares the picture's pixels until drawn on.
    QImage surface;
    bool surfaceDrawn{false}; // the surface holds drawings, not only colour and picture
    // Where the widget lies and how large it is, on the screen: the control's pixels, zoomed
    // by its window's zoom (from its edges, so that neighbours stay neighbours).
    QRect shownGeometry() const;
    // The persistent image, made now if it was not; null for a canvas without pixels.
    const QImage& readSurface();
    // The same, for drawing on: what is drawn stays until the canvas is cleared.
    QImage& drawingSurface();
    void resizeSurface();
    void redrawSurface() override;
    Picture surfaceImage() override;
    Colour surfacePixel(int x, int y) override;
    void setSurfacePixel(int x, int y, Colour colour) override;
    void copyToSurface(const Picture& source, int dx, int dy, int dw, int dh, int sx, int sy,
                       int sw, int sh, uint32_t rop) override;
    // Paints the visible part `rect` of the canvas.
    void paintCanvas(QPainter& painter, const QRect& rect) const;

    // Delivers a pointer event of the widget to the control's handlers.
    void mouseEvent(QMouseEvent* event, bool press, bool release, bool move);
    // Delivers a key event to the control's handler; false when it is not the handler's.
    bool keyEvent(QKeyEvent* event);
    // Draws the focus mark when the widget has the focus and a mark is set.
    void paintFocusMark(QPainter& painter) const;
    // Sets a painter of the widget to the control's own pixels: it applies the window's
    // zoom and, where the toolkit leaves a scale factor below 1 out of its painters, that.
    void beginPaint(QPainter& painter) const;
};

// What the layer's widgets have in common: the control they show.
class ControlWidget {
public:
    explicit ControlWidget(ControlImpl& impl) : m_impl(impl) {}
    virtual ~ControlWidget() = default;
    ControlImpl& controlImpl() const { return m_impl; }

protected:
    ControlImpl& m_impl;
};

// After a release away from the control that held the press, the control now under the
// pointer learns where the pointer is, as on the platform the program was written for.
void SendMoveToControlUnderPointer(QWidget* released, const QPointF& globalPos);

// A widget that reports pointer events to its control. `Passive` widgets accept the events
// (a press keeps the release for this control); others also run their own handling.
template <typename Base, bool Passive> class EventWidget : public Base, public ControlWidget {
public:
    template <typename... Args>
    explicit EventWidget(ControlImpl& impl, Args&&... args)
        : Base(std::forward<Args>(args)...), ControlWidget(impl) {
        this->setMouseTracking(true);
    }

protected:
    bool event(QEvent* e) override {
        // Before the toolkit's own handling, which takes Tab to move the focus.
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
            m_impl.keyEvent(static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            this->update();
        return Base::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        m_impl.mouseEvent(e, true, false, false);
        if constexpr (!Passive)
            Base::mousePressEvent(e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool away = !this->rect().contains(e->position().toPoint());
        const QPointF global = e->globalPosition();
        m_impl.mouseEvent(e, false, true, false);
        if constexpr (!Passive)
            Base::mouseReleaseEvent(e);
        e->accept();
        if (away)
            SendMoveToControlUnderPointer(this, global);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        m_impl.mouseEvent(e, false, false, true);
        if constexpr (!Passive)
            Base::mouseMoveEvent(e);
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // A double click is a second press as far as the handlers are concerned.
        m_impl.mouseEvent(e, true, false, false);
        if constexpr (!Passive)
            Base::mouseDoubleClickEvent(e);
        e->accept();
    }
};

} // namespace qv::ui
