#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <span>

// Where the toolbar's windows go, on y-up global rectangles. Every toolbar view has a transparent
// margin of 10 points around its visible capsule, which the offsets below account for.
namespace scrivio::ToolbarGeometry {

// The transparent margin around each view's capsule.
inline constexpr double kMargin = 10;

// Whole points, halves away from zero.
double wholePoint(double value);
// Each dimension raised to the next whole point.
QSizeF ceiled(QSizeF size);
// More than half a point apart in either dimension.
bool differs(QSizeF a, QSizeF b);

// The main bar of this size, centred 12 points in from the bottom or top of the visible frame.
QRectF mainFrame(QSizeF size, const QRectF& visible, bool atBottom);

// The row of this size on the screen side of the main bar, 6 points of capsule apart from it, kept
// inside the visible frame horizontally (the right edge wins when it is wider than the screen).
QRectF rowFrame(QSizeF size, const QRectF& main, const QRectF& visible, bool atBottom);

// The main bar after its content took a new size: the edge nearer the screen edge and the centre stay,
// within the visible frame. None while the content is not laid out yet (10 points or less) or when the
// size is within half a point of the current one.
std::optional<QRectF> refit(QSizeF size, const QRectF& bar, const QRectF& visible, bool atBottom);

// The collapsed pill of this size, centred on the bar against the bar's outer edge.
QRectF pillFrame(QSizeF size, const QRectF& bar, bool atBottom);

// The rectangle moved this many points towards the screen edge the bar sits at (negative: away).
QRectF towardsEdge(const QRectF& rect, double points, bool atBottom);

// The distance from the point to the visible capsule of a toolbar window with this frame; 0 inside.
double distanceToCapsule(QPointF point, const QRectF& frame);

// The display that shares the most area with the window; none when it is on no display.
std::optional<qsizetype> screenOf(const QRectF& window, std::span<const QRectF> screens);

} // namespace scrivio::ToolbarGeometry
