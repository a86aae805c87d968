/*
 * Computes the toolbar's window frames from sizes and y-up global rectangles. mainFrame places the
 * bar, and rowFrame, refit and pillFrame are then derived from that bar's frame. distanceToCapsule
 * measures against the capsule inside the transparent margin, which the collapse timing relies on.
 * screenOf picks the display a window belongs to.
 */
#include "core/annotate/ToolbarGeometry.h"

#include "core/Geometry.h"

#include <algorithm>
#include <cmath>

namespace scrivio::ToolbarGeometry {

namespace {

constexpr double kScreenInset = 12;
// With both windows' margins this leaves 6 points between the two capsules.
constexpr double kRowOverlap = 14;

} // namespace

double wholePoint(double value)
{
    return std::round(value);
}

QSizeF ceiled(QSizeF size)
{
    return {std::ceil(size.width()), std::ceil(size.height())};
}

bool differs(QSizeF a, QSizeF b)
{
    return std::abs(a.width() - b.width()) > 0.5 || std::abs(a.height() - b.height()) > 0.5;
}

QRectF mainFrame(QSizeF size, const QRectF& visible, bool atBottom)
{
    // With y up, the bottom edge is minY. For example, with a visible frame from y 0 to 900 and a
    // bar 60 high, a top bar starts at 900 - 60 - 12 = 828.
    const double y = atBottom ? geo::minY(visible) + kScreenInset : geo::maxY(visible) - size.height() - kScreenInset;
    const double x = geo::midX(visible) - size.width() / 2;
    return {wholePoint(x), wholePoint(y), size.width(), size.height()};
}

QRectF rowFrame(QSizeF size, const QRectF& main, const QRectF& visible, bool atBottom)
{
    // At the bottom the row sits above the main bar, starting 14 below its top. The row's capsule
    // then begins at maxY(main) - 4, while the main capsule ends at maxY(main) - 10, which leaves
    // the 6-point gap.
    const double y = atBottom ? geo::maxY(main) - kRowOverlap : geo::minY(main) + kRowOverlap - size.height();
    double x = wholePoint(geo::midX(main) - size.width() / 2);
    x = std::max(x, geo::minX(visible));
    x = std::min(x, geo::maxX(visible) - size.width());
    return {x, y, size.width(), size.height()};
}

std::optional<QRectF> refit(QSizeF size, const QRectF& bar, const QRectF& visible, bool atBottom)
{
    // A width or height of 10 or less is no more than the margin, so there is no capsule to fit
    // yet.
    if (size.width() <= kMargin || size.height() <= kMargin || !differs(size, bar.size()))
        return std::nullopt;
    double x = wholePoint(geo::midX(bar) - size.width() / 2);
    double y = atBottom ? geo::minY(bar) : geo::maxY(bar) - size.height();
    // Not std::clamp: a bar wider than the screen would give it an empty range.
    x = std::min(std::max(x, geo::minX(visible)), geo::maxX(visible) - size.width());
    y = std::min(std::max(y, geo::minY(visible)), geo::maxY(visible) - size.height());
    return QRectF(x, y, size.width(), size.height());
}

QRectF pillFrame(QSizeF size, const QRectF& bar, bool atBottom)
{
    const double x = wholePoint(geo::midX(bar) - size.width() / 2);
    // The pill shares the bar's outer edge: minY at the bottom, maxY at the top.
    const double y = atBottom ? geo::minY(bar) : geo::maxY(bar) - size.height();
    return {x, y, size.width(), size.height()};
}

QRectF towardsEdge(const QRectF& rect, double points, bool atBottom)
{
    // In y-up coordinates the bottom edge is reached by moving down, which is a negative y.
    return rect.translated(0, atBottom ? -points : points);
}

double distanceToCapsule(QPointF p, const QRectF& frame)
{
    // The frame shrunk by kMargin is the capsule. Each of dx and dy is the overshoot past the
    // nearer side, or 0 when the point lies between the two sides.
    const QRectF r = geo::grownBy(frame, -kMargin);
    const double dx = std::max({geo::minX(r) - p.x(), p.x() - geo::maxX(r), 0.0});
    const double dy = std::max({geo::minY(r) - p.y(), p.y() - geo::maxY(r), 0.0});
    return std::hypot(dx, dy);
}

std::optional<qsizetype> screenOf(const QRectF& window, std::span<const QRectF> screens)
{
    std::optional<qsizetype> best;
    double bestArea = 0;
    for (size_t i = 0; i < screens.size(); ++i) {
        const QRectF shared = window.intersected(screens[i]);
        const double area = shared.width() * shared.height();
        // The comparison is strict, so a window that only touches a screen, with zero area, picks
        // none, and on a tie the earlier screen is kept.
        if (area > bestArea) {
            bestArea = area;
            best = static_cast<qsizetype>(i);
        }
    }
    return best;
}

} // namespace scrivio::ToolbarGeometry
