#pragma once

#include "core/annotate/AnnotationModel.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <memory>

namespace scrivio {

// One drawn item, in canvas points (y up). What points holds depends on the kind: the samples of a
// pen or highlighter stroke; start and end of a line or arrow; two opposite corners of a shape or
// redaction; the top-left corner of a text; the centre of a step badge.
struct AnnotationItem {
    QUuid id = QUuid::createUuid();
    ItemKind kind = ItemKind::pen;
    QList<QPointF> points;
    QColor color = Qt::white;
    double width = 4;
    bool filled = false;
    bool dashed = false;
    QString text;
    double fontSize = 28;
    QString fontName;
    TextStyle textStyle = TextStyle::plain;
    TextDesign textDesign = TextDesign::system;
    bool bold = true;
    int number = 0;
    QImage image; // the pixelated picture of a redaction, null until captured
    // Seconds of the monotonic clock: auto-erase ages must not jump when the wall clock is set.
    double createdAt = 0;
    bool autoErase = false;

    QPointF first() const { return points.isEmpty() ? QPointF() : points.first(); }
    QPointF last() const { return points.isEmpty() ? QPointF() : points.last(); }

    // The rectangle spanned by the first and the last point.
    QRectF rect() const;
    // The outline of a rectangle, ellipse or rhombus through rect(), with square corners: what a hit
    // follows. The renderer rounds a rectangle's corners when it draws one.
    QPainterPath shapeOutline() const;
    QFont font() const;
    QColor textColor() const;
    // The box of the text, hanging down from the anchor; an empty text measures as one space.
    QRectF textRect() const;
    // The selection frame and hit area.
    QRectF bounds() const;
    bool hit(QPointF p, double tolerance) const;
    AnnotationItem offsetBy(double dx, double dy) const;
};

// Items are immutable once they are in a list; a change replaces the handle. Lists of handles make a
// history snapshot a copy of pointers that shares every unchanged item.
using ItemRef = std::shared_ptr<const AnnotationItem>;
using ItemList = QList<ItemRef>;

inline ItemRef share(AnnotationItem item)
{
    return std::make_shared<const AnnotationItem>(std::move(item));
}

} // namespace scrivio
