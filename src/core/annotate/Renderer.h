#pragma once

#include "core/annotate/AnnotationItem.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

// Draws annotation items. Every painter here is y-up (canvas points, flipped once by the caller), so
// the model's coordinates are drawn as they are; text and pictures are turned upright locally.
namespace scrivio::Renderer {

// A soft shadow: what is drawn, blurred, tinted and moved. blur is a radius; the Gaussian's standard
// deviation is half of it. Offset and blur are in the painter's units.
struct Shadow {
    QPointF offset;
    double blur = 0;
    QColor color;
};

void draw(QPainter& p, const AnnotationItem& item, bool shadow);

// A freehand stroke: quadratic curves through the midpoints between samples, the samples as controls.
QPainterPath smoothPath(const QList<QPointF>& points);

// The area an item's own paint covers, without its shadow.
QRectF extent(const AnnotationItem& item);
// The area an item may change when drawn, shadow included.
QRectF dirtyRect(const AnnotationItem& item, bool shadow);

// Runs paint on an offscreen layer covering area (which must leave room for the shadow to spread),
// then composites the layer's shadow and the layer itself into p, with p's opacity and clip. The layer
// has p's device pixels, so a high-density display gets a sharp shape and a shadow of the same size.
void drawWithShadow(QPainter& p, const QRectF& area, const Shadow& shadow, const std::function<void(QPainter&)>& paint);

// Draws a y-down picture upright into a y-up rectangle.
void drawImageUpright(QPainter& p, const QRectF& target, const QImage& image);

} // namespace scrivio::Renderer
