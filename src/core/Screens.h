#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <span>

class QScreen;

// Global coordinates in the model are points with the origin at the bottom-left of the primary
// display and y growing upwards; Qt's are y-down from the top-left of the virtual desktop. These
// convert between them, and name displays.
namespace scrivio::Screens {

// The y-down height that the y-up axis is measured from: the bottom edge of the primary display.
double primaryBottom();

QPointF toGlobal(QPointF qtPoint);
QRectF toGlobal(const QRectF& qtRect);
QPointF fromGlobal(QPointF globalPoint);
QRectF fromGlobal(const QRectF& globalRect);

// A display's whole area, and the part that panels and docks leave free, in global points.
QRectF frame(const QScreen* screen);
QRectF visibleFrame(const QScreen* screen);

// The first of the frames that holds the point, where a frame holds its left and top edges but not
// its right and bottom ones: a point on the line between two side-by-side displays belongs to the
// right-hand one.
std::optional<qsizetype> firstContaining(std::span<const QRectF> frames, QPointF globalPoint);
// The display that holds the point by that rule, else the primary display, else the first one.
QScreen* containing(QPointF globalPoint);

// A stable 32-bit number for a display, the key of per-display state.
quint32 displayID(const QScreen* screen);

} // namespace scrivio::Screens
