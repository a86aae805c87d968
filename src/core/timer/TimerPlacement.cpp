/*
 * Works out the timer pill's frame in y-up global points: a default near the top-right of the
 * visible frame, a text form for the settings, and the reading back of that text. A stored frame
 * is accepted only if it still meets a display.
 */
#include "core/timer/TimerPlacement.h"

#include "core/Geometry.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace scrivio::TimerPlacement {

QRectF defaultFrame(const QRectF& visibleFrame, QSizeF size)
{
    // With y up, maxY is the top edge, so the origin sits the pill's height plus kTopInset below
    // it.
    return {geo::maxX(visibleFrame) - size.width() - kRightInset, geo::maxY(visibleFrame) - size.height() - kTopInset,
            size.width(), size.height()};
}

QString frameText(const QRectF& frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<QRectF> storedFrame(const QString& text, const QList<QRectF>& displayFrames)
{
    // Text that is not exactly four finite numbers, or that has a non-positive width or height,
    // yields nullopt.
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    const QRectF frame(values[0], values[1], values[2], values[3]);
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    // A frame touching any display by even part of its area is kept, so a pill half off a screen
    // stays where it was.
    if (!liesOnADisplay(frame, displayFrames))
        return std::nullopt;
    return frame;
}

bool liesOnADisplay(const QRectF& frame, const QList<QRectF>& displayFrames)
{
    return std::any_of(displayFrames.begin(), displayFrames.end(),
                       [&](const QRectF& display) { return display.intersects(frame); });
}

QRectF resized(const QRectF& frame, QSizeF size)
{
    // Keeps maxX and maxY fixed: a frame 100 wide at x 500, resized to 120 wide, moves to x 480.
    return {geo::maxX(frame) - size.width(), geo::maxY(frame) - size.height(), size.width(), size.height()};
}

} // namespace scrivio::TimerPlacement
