#include "core/shell/StatusIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace scrivio::StatusIcon {

QImage make(double devicePixelRatio)
{
    const int side = static_cast<int>(std::ceil(18 * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(1.6, 1.6, 12, 12));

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
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.strokePath(pointer, QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillPath(pointer, Qt::black);
    return image;
}

} // namespace scrivio::StatusIcon
