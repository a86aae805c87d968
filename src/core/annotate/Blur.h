#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

#include <array>
#include <span>

// Soft shadows and glows. QPainter has no shadow of its own, so a shape is drawn into an offscreen
// layer and the layer's alpha is blurred here. A Gaussian is approximated by three box passes each
// way, which costs the same whatever the radius; large radii also work on a reduced copy.
namespace scrivio::Blur {

// The widths (odd) of three box filters that, applied in turn, approximate a Gaussian of this standard
// deviation.
std::array<int, 3> boxWidths(double sigma);

// Blurs a row-major plane of coverage values in place. Outside the plane counts as empty, so whatever
// spreads past an edge is lost: leave a margin of about 3 sigma.
void gaussian(std::span<float> plane, int width, int height, double sigma);

// The shadow of an ARGB32_Premultiplied layer: its alpha blurred with standard deviation sigma, painted
// in color and moved by offset. All in the layer's pixels, y down; the result has the layer's size.
QImage shadow(const QImage& layer, double sigma, const QColor& color, QPointF offset = {});

// The layer composited over its own shadow, in one pass and in place when the layer is not shared.
QImage withShadow(QImage layer, double sigma, const QColor& color, QPointF offset = {});

} // namespace scrivio::Blur
