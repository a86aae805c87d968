/*
 * Maps the stored bubble position to a rectangle of the bubble's size inside a display's visible
 * frame, kept kInset points from the chosen edges.
 */
#include "core/keystrokes/KeystrokePlacement.h"

#include "core/Geometry.h"

namespace scrivio::KeystrokePlacement {

KeystrokePosition position(const QString& raw)
{
    return fromRaw<KeystrokePosition>(raw, KeystrokePosition::bottomCenter);
}

QRectF frame(KeystrokePosition position, const QRectF& visibleFrame, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const double centredX = geo::midX(visibleFrame) - w / 2;
    // With y up, minY is the bottom edge; e.g. a frame spanning y 0 to 1000 with h 60 gives
    // bottomY 40 and a topCenter y of 900.
    const double bottomY = geo::minY(visibleFrame) + kInset;
    switch (position) {
    case KeystrokePosition::bottomLeft:
        return {geo::minX(visibleFrame) + kInset, bottomY, w, h};
    case KeystrokePosition::bottomRight:
        return {geo::maxX(visibleFrame) - w - kInset, bottomY, w, h};
    case KeystrokePosition::topCenter:
        return {centredX, geo::maxY(visibleFrame) - h - kInset, w, h};
    case KeystrokePosition::bottomCenter:
        break;
    }
    // bottomCenter breaks out of the switch to reach this shared return.
    return {centredX, bottomY, w, h};
}

} // namespace scrivio::KeystrokePlacement
