#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// What the zoom shows, worked out without a window system. Points are the zoomed display's, y up
// from its bottom-left corner; pixels are those of a picture of the whole display, y up as well.
namespace scrivio::ZoomRules {

// A stored level below this is used as this: below it the lens would hardly magnify.
inline constexpr double kLowestUsedLevel = 1.1;
// The scroll gesture moves the level by this step, within these bounds.
inline constexpr double kScrollStep = 0.25;
inline constexpr double kLowestScrolledLevel = 1.25;
inline constexpr double kHighestScrolledLevel = 8;

double usedLevel(double stored);
// The level after one scroll step (positive: in) from the current one.
double scrolledLevel(double current, double step);

// The part of the display the view magnifies, in points: in full screen the display divided by the
// level, placed so that the point under the pointer stays in place; in a lens a square of lensSide /
// level centred on the pointer. pointer is the view-local point.
QRectF sourceInPoints(bool fullScreen, QPointF pointer, QSizeF display, double level, double lensSide);

// The same in pixels of the display's picture (pixelsPerPoint = its width in pixels / the display's
// width in points): the smallest rectangle with whole-pixel edges that holds it, moved inward (never
// shrunk) so that it lies inside the picture wherever it fits.
QRect sourceInPixels(const QRectF& points, double pixelsPerPoint, QSize picture);

// A rectangle of the picture (y up) as rows counted from its top (y down), as captures take it.
QRect flipped(const QRect& rect, int pictureHeight);

// What to capture so that the pointer can move a little before the view needs a new frame: the source
// grown by margin pixels on every side, inside the picture.
QRect captureArea(const QRect& source, int margin, QSize picture);

// What toggling a mode does: start it, switch the running zoom to it in place, or stop the zoom.
enum class Toggle { start, switchMode, stop };
Toggle toggle(bool active, bool activeFullScreen, bool fullScreen);

} // namespace scrivio::ZoomRules
