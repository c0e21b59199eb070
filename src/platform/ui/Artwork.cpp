#include "platform/ui/Artwork.h"

#include "platform/ui/detail/ControlImpl.h"

#include <QPainter>
#include <QPainterPath>

namespace qv::ui {

namespace {

// Colours of the standard 16-colour palette that the drawings use.
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Silver(192, 192, 192);
const QColor Grey(128, 128, 128);
const QColor Teal(0, 128, 128);
const QColor Aqua(0, 255, 255);
const QColor Navy(0, 0, 128);

QImage Blank(int size, const QColor& colour) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A compact disc centred at (c, c) with outer radius r, its two shining sectors turned by
// `angle` degrees.
void DrawDisc(QPainter& p, double c, double r, int angle) {
    p.setPen(QPen(Grey, 1));
    p.setBrush(Silver);
    p.drawEllipse(QPointF(c, c), r, r);
    p.setPen(Qt::NoPen);
    const QRectF outer(c - r + 1, c - r + 1, 2 * r - 2, 2 * r - 2);
    p.setBrush(White);
    p.drawPie(outer, angle * 16, 35 * 16);
    p.drawPie(outer, (angle + 180) * 16, 35 * 16);
    p.setBrush(Aqua);
    p.drawPie(outer, (angle + 35) * 16, 12 * 16);
    p.drawPie(outer, (angle + 215) * 16, 12 * 16);
    const double ring = r / 3;
    p.setPen(QPen(Navy, 1));
    p.setBrush(Grey);
    p.drawEllipse(QPointF(c, c), ring, ring);
    p.setPen(Qt::NoPen);
    p.setBrush(Teal);
    p.drawEllipse(QPointF(c, c), ring / 2, ring / 2);
}

} // namespace

PointerImage PointingHandPointer() {
    const QColor key(255, 0, 255);
    QImage image = Blank(32, key);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(10, 1, 5, 19), 2, 2);  // raised index finger, tip at (12, 1)
    hand.addRoundedRect(QRectF(15, 10, 4, 10), 2, 2); // folded fingers
    hand.addRoundedRect(QRectF(19, 11, 4, 10), 2, 2);
    hand.addRoundedRect(QRectF(23, 13, 4, 9), 2, 2);
    hand.addRoundedRect(QRectF(8, 16, 19, 14), 3, 3); // palm
    QPolygonF thumb;
    thumb << QPointF(10, 20) << QPointF(5, 14) << QPointF(2, 16) << QPointF(8, 26);
    hand.addPolygon(thumb);
    hand.setFillRule(Qt::WindingFill);
    p.setPen(QPen(Black, 1));
    p.setBrush(White);
    p.drawPath(hand.simplified());
    p.end();
    PointerImage pointer;
    pointer.image = MakePicture(std::move(image));
    pointer.hotX = 12;
    pointer.hotY = 1;
    pointer.transparent = Rgb(255, 0, 255);
    return pointer;
}

Picture ProgramIcon() {
    QImage image = Blank(32, Teal);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawDisc(p, 15.5, 14, 30);
    p.end();
    return MakePicture(std::move(image));
}

Picture TurningDiscFrame(int step) {
    QImage image = Blank(64, Teal);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A quarter turn between frames; the disc looks the same after half a turn.
    DrawDisc(p, 31.5, 26, 90 - 45 * (step & 3));
    p.end();
    return MakePicture(std::move(image));
}

} // namespace qv::ui
