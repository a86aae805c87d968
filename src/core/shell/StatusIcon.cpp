#include "core/shell/StatusIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace scrivio::StatusIcon {

namespace {

constexpr double kSide = 18;
// The glyph shrinks a little so that its outline stays inside the icon.
constexpr double kGlyphScale = 0.9;
constexpr double kOutline = 1.2;
const QColor kGlyph(0xFA, 0xFA, 0xFA);
const QColor kOutlineColor(0x1E, 0x1E, 0x1E);

// In the icon's own 18-point frame, y down.
QPainterPath glyph()
{
    QPainterPath dot;
    dot.addEllipse(QRectF(1.6, 1.6, 12, 12));

    QPainterPath pointer;
    pointer.moveTo(7.4, 7.3);
    pointer.lineTo(7.4, 16.5);
    pointer.lineTo(9.6, 14.4);
    pointer.lineTo(11.1, 18.0);
    pointer.lineTo(12.6, 17.4);
    pointer.lineTo(11.1, 13.9);
    pointer.lineTo(14.0, 13.9);
    pointer.closeSubpath();

    // A band round the pointer is cut out of the dot, so the two read as separate shapes.
    QPainterPathStroker band;
    band.setWidth(2.2);
    band.setJoinStyle(Qt::RoundJoin);
    band.setCapStyle(Qt::RoundCap);
    QPainterPath shape = dot.subtracted(band.createStroke(pointer).united(pointer)).united(pointer);
    shape.setFillRule(Qt::WindingFill);
    return shape;
}

} // namespace

QImage make(double devicePixelRatio)
{
    const int side = static_cast<int>(std::ceil(kSide * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);

    const QPainterPath shape = glyph();
    const QPointF centre = shape.boundingRect().center();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kSide / 2, kSide / 2);
    p.scale(kGlyphScale, kGlyphScale);
    p.translate(-centre);
    // Only the outer half of the stroke shows once the glyph is filled over it.
    p.strokePath(shape, QPen(kOutlineColor, 2 * kOutline / kGlyphScale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(shape, kGlyph);
    return image;
}

} // namespace scrivio::StatusIcon
