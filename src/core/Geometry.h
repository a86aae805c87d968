#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

// Model geometry is y-up: points with the origin at the bottom-left of a canvas (or of the primary
// display, for global coordinates), y growing upwards. A QRectF in the model therefore has y() as its
// lowest edge and y() + height() as its highest, which is the opposite of what QRectF::top() and
// QRectF::bottom() say. Model code uses these helpers instead, and converts to Qt's y-down space once,
// at a window's edge (flipY).
namespace scrivio::geo {

inline double minX(const QRectF& r)
{
    return r.x();
}
inline double maxX(const QRectF& r)
{
    return r.x() + r.width();
}
inline double minY(const QRectF& r)
{
    return r.y();
}
inline double maxY(const QRectF& r)
{
    return r.y() + r.height();
}
inline double midX(const QRectF& r)
{
    return r.x() + r.width() / 2;
}
inline double midY(const QRectF& r)
{
    return r.y() + r.height() / 2;
}

inline QRectF grownBy(const QRectF& r, double dx, double dy)
{
    return r.adjusted(-dx, -dy, dx, dy);
}
inline QRectF grownBy(const QRectF& r, double d)
{
    return grownBy(r, d, d);
}

// Containment with every edge inclusive, as a bounding-box test wants it.
inline bool containsClosed(const QRectF& r, QPointF p)
{
    return p.x() >= minX(r) && p.x() <= maxX(r) && p.y() >= minY(r) && p.y() <= maxY(r);
}

inline double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}
inline double distance(QPointF a, QPointF b)
{
    return length(b - a);
}

// The rectangle spanned by two corners, whatever their order.
inline QRectF spanning(QPointF a, QPointF b)
{
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y())};
}

// The smallest rectangle holding every point; the null rectangle for none.
inline QRectF boundingBox(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return {};
    double x0 = points.front().x(), x1 = x0, y0 = points.front().y(), y1 = y0;
    for (const QPointF& p : points) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double l = QPointF::dotProduct(d, d);
    if (l <= 0)
        return distance(p, a);
    const double u = std::clamp(QPointF::dotProduct(p - a, d) / l, 0.0, 1.0);
    return distance(p, a + u * d);
}

// Mirrors a y-up rectangle or point into a y-down space of the given height (and back: the map is its
// own inverse).
inline QPointF flipY(QPointF p, double height)
{
    return {p.x(), height - p.y()};
}
inline QRectF flipY(const QRectF& r, double height)
{
    return {r.x(), height - maxY(r), r.width(), r.height()};
}

} // namespace scrivio::geo
