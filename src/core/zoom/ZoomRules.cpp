/*
 * Pure geometry for the zoom. It clamps the level, finds the magnified source in display points,
 * and converts that to whole pixels of a full-display picture. It then turns the pixel rectangle
 * into y-down rows and a capture area with a margin. sourceInPixels takes sourceInPoints' result,
 * and flipped and captureArea work on pixel rectangles; toggle decides what a mode shortcut does.
 */
#include "core/zoom/ZoomRules.h"

#include <algorithm>
#include <cmath>

namespace scrivio::ZoomRules {

double usedLevel(double stored)
{
    // NaN from a hand-edited file must not reach the arithmetic below.
    return std::isnan(stored) ? kLowestUsedLevel : std::max(stored, kLowestUsedLevel);
}

double scrolledLevel(double current, double step)
{
    // A NaN level restarts from the lowest scroll level, and the sum is held in [1.25, 8], so 7.9
    // + 0.25 gives 8.
    const double from = std::isnan(current) ? kLowestScrolledLevel : current;
    return std::clamp(from + step, kLowestScrolledLevel, kHighestScrolledLevel);
}

QRectF sourceInPoints(bool fullScreen, QPointF pointer, QSizeF display, double level, double lensSide)
{
    if (fullScreen) {
        // An origin of pointer × (1 − 1/level) keeps the pointer at the same fraction of the
        // source as of the display. At level 2 with the pointer at x 800 on a 1920-wide display,
        // the source starts at 400 and is 960 wide.
        const double keep = 1 - 1 / level;
        return {pointer.x() * keep, pointer.y() * keep, display.width() / level, display.height() / level};
    }
    const double side = lensSide / level;
    return {pointer.x() - side / 2, pointer.y() - side / 2, side, side};
}

QRect sourceInPixels(const QRectF& points, double pixelsPerPoint, QSize picture)
{
    // An edge that is whole but for rounding (1920 x 2/3) must not grow by a pixel.
    constexpr double slack = 1e-6;
    // Left and bottom round down and right and top round up, so the pixel rectangle covers the
    // whole points rectangle.
    const double left = std::floor(points.x() * pixelsPerPoint + slack);
    const double bottom = std::floor(points.y() * pixelsPerPoint + slack);
    const double right = std::ceil((points.x() + points.width()) * pixelsPerPoint - slack);
    const double top = std::ceil((points.y() + points.height()) * pixelsPerPoint - slack);
    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(top - bottom);
    // Moves the origin into [0, available − size]. A rectangle larger than the picture is pinned
    // at 0 and keeps its size.
    const auto clampedOrigin = [](double origin, int size, int available) {
        return static_cast<int>(std::min(std::max(origin, 0.0), static_cast<double>(std::max(available - size, 0))));
    };
    return {clampedOrigin(left, width, picture.width()), clampedOrigin(bottom, height, picture.height()), width,
            height};
}

QRect flipped(const QRect& rect, int pictureHeight)
{
    // In a 1080-high picture, a 100-high rectangle at y 0 (the bottom) becomes y 980 counted from
    // the top.
    return {rect.x(), pictureHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

QRect captureArea(const QRect& source, int margin, QSize picture)
{
    // The intersection trims the margin at the picture's edges, so near a corner the area grows
    // less on that side.
    return source.adjusted(-margin, -margin, margin, margin) & QRect(QPoint(0, 0), picture);
}

Toggle toggle(bool active, bool activeFullScreen, bool fullScreen)
{
    if (!active)
        return Toggle::start;
    // A running zoom toggled in its own mode stops; toggled in the other mode, it switches.
    return activeFullScreen == fullScreen ? Toggle::stop : Toggle::switchMode;
}

} // namespace scrivio::ZoomRules
