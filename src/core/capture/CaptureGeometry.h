#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

// Where a capture lies in device pixels. Qt gives a display's geometry with its top-left corner
// already in device pixels of the virtual desktop and only its size in points, so a point inside
// a display is scaled about that corner.
namespace scrivio::CaptureGeometry {

struct RegionSource {
    QRectF rect;  // in the display's own points, y down from its top-left corner
    QSize pixels; // the picture's size: the whole part of the scaled size, at least 1 x 1
};

// A region given in global points (y up) on the display with this frame (global points) and
// backing scale.
RegionSource regionSource(const QRectF& globalRect, const QRectF& displayFrame, double devicePixelRatio);

// The region on the virtual desktop, given the display's Qt geometry.
QRect devicePixels(const RegionSource& source, const QRect& displayGeometry, double devicePixelRatio);

// The whole display on the virtual desktop.
QRect displayPixels(const QRect& displayGeometry, double devicePixelRatio);

} // namespace scrivio::CaptureGeometry
