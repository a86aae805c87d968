/*
 * Converts a capture region from y-up global points into display-local points and then into device
 * pixels of the virtual desktop. regionSource fixes the rectangle and the picture size once, and
 * devicePixels reuses that size so the pixel rectangle matches the picture exactly.
 */
#include "core/capture/CaptureGeometry.h"

#include "core/Geometry.h"

#include <algorithm>
#include <cmath>

namespace scrivio::CaptureGeometry {

RegionSource regionSource(const QRectF& globalRect, const QRectF& displayFrame, double devicePixelRatio)
{
    // The y axis is flipped against the display's top edge. With a display maxY of 900 and a
    // region maxY of 800, the local y is 100.
    const QRectF rect(geo::minX(globalRect) - geo::minX(displayFrame), geo::maxY(displayFrame) - geo::maxY(globalRect),
                      globalRect.width(), globalRect.height());
    // Floor keeps the picture within the region; for example 2 × 10.7 gives 21 pixels, and a
    // region thinner than one pixel still yields 1.
    const QSize pixels(std::max(1, static_cast<int>(std::floor(devicePixelRatio * rect.width()))),
                       std::max(1, static_cast<int>(std::floor(devicePixelRatio * rect.height()))));
    return {rect, pixels};
}

QRect devicePixels(const RegionSource& source, const QRect& displayGeometry, double devicePixelRatio)
{
    // The origin is rounded rather than floored, so it lands on the nearest device pixel.
    const QPoint origin(static_cast<int>(std::lround(source.rect.x() * devicePixelRatio)),
                        static_cast<int>(std::lround(source.rect.y() * devicePixelRatio)));
    return {displayGeometry.topLeft() + origin, source.pixels};
}

QRect displayPixels(const QRect& displayGeometry, double devicePixelRatio)
{
    const QSize size(static_cast<int>(std::lround(displayGeometry.width() * devicePixelRatio)),
                     static_cast<int>(std::lround(displayGeometry.height() * devicePixelRatio)));
    return {displayGeometry.topLeft(), size};
}

} // namespace scrivio::CaptureGeometry
