#pragma once

#include "core/annotate/AnnotationModel.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace scrivio {

// A small "Aa" in a text style and colour, drawn by the item renderer itself, so that the toolbar's
// style chips look exactly like text on the canvas.
struct TextStylePreview {
    TextStyle style = TextStyle::plain;
    QColor color = Qt::white;

    static constexpr QSizeF size{30, 22};

    // The preview at a density, transparent around the text.
    QImage image(double devicePixelRatio) const;
    // Draws the preview with its top-left corner there, at the painter's density; an inactive
    // painter draws nothing.
    void draw(QPainter& p, QPointF topLeft) const;
};

} // namespace scrivio
