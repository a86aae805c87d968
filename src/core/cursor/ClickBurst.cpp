/*
 * Builds the click burst's look for each click animation from the highlight size and the click
 * colour, and turns the time since the click into the burst's scale and opacity along an ease-out
 * curve.
 */
#include "core/cursor/ClickBurst.h"

#include <QEasingCurve>

namespace scrivio {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

std::optional<ClickBurst> ClickBurst::of(ClickAnimation animation, double size, const QColor& color)
{
    switch (animation) {
    case ClickAnimation::none:
        return std::nullopt;
    case ClickAnimation::ripple:
        // The fields follow the struct's order: side, fill, stroke, line width, end scale,
        // duration. A pulse is smaller and only filled, and a ring is only outlined.
        return ClickBurst{size, withAlpha(color, 0.25), color, 2.5, 2.2, 0.45};
    case ClickAnimation::pulse:
        return ClickBurst{0.6 * size, withAlpha(color, 0.6), std::nullopt, 0, 1.8, 0.35};
    case ClickAnimation::ring:
        return ClickBurst{size, Qt::transparent, color, 4, 1.6, 0.45};
    }
    return std::nullopt;
}

std::optional<ClickBurst::Frame> ClickBurst::frameAt(double elapsed) const
{
    if (elapsed < 0 || elapsed >= duration)
        return std::nullopt;
    // The usual ease-out: fast at first, settling at the end.
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    const double t = easeOut.valueForProgress(elapsed / duration);
    // At t = 0 the scale is 0.4 and the opacity 1; for a ripple (end scale 2.2), t = 0.5 gives a
    // scale of 0.4 + 1.8 × 0.5 = 1.3 and an opacity of 0.5.
    return Frame{0.4 + (endScale - 0.4) * t, 1 - t};
}

} // namespace scrivio
