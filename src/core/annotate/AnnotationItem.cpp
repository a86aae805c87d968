/*
 * Computes the geometry of a single annotation, which works from its points, its kind and its text
 * settings. Shapes span the first and last point, while freehand strokes use every point. Text
 * size comes from a shared measurement cache keyed by font and text, and that size feeds textRect,
 * bounds and hit testing. Hit testing checks a grown box first and only then does an exact test
 * for each kind.
 */
#include "core/annotate/AnnotationItem.h"

#include "core/Color.h"
#include "core/Geometry.h"

#include <QCache>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace scrivio {

using namespace geo;

QRectF AnnotationItem::rect() const
{
    // An empty point list gives a null rect, because first() and last() need at least one point.
    if (points.isEmpty())
        return {};
    return spanning(first(), last());
}

QFont AnnotationItem::font() const
{
    // A named family is used only if it is installed. Otherwise the font comes from the text
    // design.
    if (!fontName.isEmpty() && QFontDatabase::hasFamily(fontName)) {
        QFont named(fontName);
        // A font size of 0.4 rounds to 0 and is raised to the minimum pixel size of 1.
        named.setPixelSize(std::max(1, qRound(fontSize)));
        named.setWeight(bold ? QFont::ExtraBold : QFont::Medium);
        return named;
    }
    return fontFor(textDesign, fontSize, bold);
}

QColor AnnotationItem::textColor() const
{
    switch (textStyle) {
    case TextStyle::subtitle:
        // Subtitle keeps the colour unless it is dark (luminance below 0.25). Pill chooses black
        // on light fills above 0.6 and white otherwise.
        return luminance(color) < 0.25 ? QColor(Qt::white) : color;
    case TextStyle::pill:
        return luminance(color) > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
    default:
        return color;
    }
}

namespace {

// Shaping text is the slow part of hit testing and layout; the size of a text in a font never
// changes, so measurements are kept.
QSizeF measuredSize(const QString& text, const QFont& font)
{
    static QCache<QString, QSizeF> cache(4096);
    // The 0x1f separator keeps the font key and the text apart in one key. QCache owns the
    // inserted QSizeF and holds up to 4096 entries.
    const QString key = font.key() + u'\x1f' + text;
    if (const QSizeF* known = cache.object(key))
        return *known;
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(u'\n');
    double w = 0;
    for (const QString& line : lines)
        w = std::max(w, metrics.horizontalAdvance(line));
    // One line height plus one line spacing per extra line, so three lines give height plus two
    // spacings.
    const double h = metrics.height() + static_cast<double>(lines.size() - 1) * metrics.lineSpacing();
    cache.insert(key, new QSizeF(w, h));
    return {w, h};
}

} // namespace

QRectF AnnotationItem::textRect() const
{
    // Empty text is measured as a space so that an empty box still has size.
    const QSizeF size = measuredSize(text.isEmpty() ? QStringLiteral(" ") : text, font());
    const QPointF anchor = first();
    // The first point is the bottom-left corner, and the box rises from it by the rounded-up text
    // height.
    return {anchor.x(), anchor.y() - size.height(), std::ceil(size.width()), std::ceil(size.height())};
}

QRectF AnnotationItem::bounds() const
{
    switch (kind) {
    case ItemKind::step: {
        // A width of 3 gives a radius of 20 and so a 40 by 40 square around the centre.
        const double r = 2 * width + 14;
        const QPointF c = first();
        return {c.x() - r, c.y() - r, 2 * r, 2 * r};
    }
    case ItemKind::text:
        if (hasBackground(textStyle))
            return grownBy(textRect(), 0.34 * fontSize + 3, 0.14 * fontSize + 3);
        return grownBy(textRect(), 6);
    case ItemKind::pen:
    case ItemKind::highlighter: {
        if (points.isEmpty())
            return {};
        return grownBy(boundingBox(points), width);
    }
    case ItemKind::line:
    case ItemKind::arrow:
    case ItemKind::rect:
    case ItemKind::ellipse:
    case ItemKind::rhombus:
    case ItemKind::redact:
        return grownBy(rect(), 4 + width);
    }
    return {};
}

QPainterPath AnnotationItem::shapeOutline() const
{
    const QRectF r = rect();
    QPainterPath path;
    switch (kind) {
    case ItemKind::ellipse:
        path.addEllipse(r);
        break;
    case ItemKind::rhombus:
        path.moveTo(midX(r), maxY(r));
        path.lineTo(maxX(r), midY(r));
        path.lineTo(midX(r), minY(r));
        path.lineTo(minX(r), midY(r));
        path.closeSubpath();
        break;
    default:
        path.addRect(r);
        break;
    }
    return path;
}

bool AnnotationItem::hit(QPointF p, double tolerance) const
{
    // g is half the stroke width plus the tolerance, the reach from the centre line.
    const double g = width / 2 + tolerance;
    switch (kind) {
    case ItemKind::rect:
    case ItemKind::ellipse:
    case ItemKind::rhombus: {
        if (!containsClosed(grownBy(rect(), g), p))
            return false;
        // A filled shape counts its whole grown box, so a filled ellipse also answers at the box's
        // corners.
        if (filled)
            return true;
        QPainterPathStroker stroker;
        // A stroke 2g wide around the outline accepts points within g of the outline on either
        // side.
        stroker.setWidth(2 * g);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setMiterLimit(10);
        return stroker.createStroke(shapeOutline()).contains(p);
    }
    case ItemKind::line:
    case ItemKind::arrow:
        return distanceToSegment(p, first(), last()) <= g;
    case ItemKind::text:
    case ItemKind::step:
    case ItemKind::redact:
        return containsClosed(grownBy(bounds(), tolerance), p);
    case ItemKind::pen:
    case ItemKind::highlighter: {
        // Highlighter strokes get twice the allowance.
        const double allowance = kind == ItemKind::highlighter ? 2 * g : g;
        if (points.isEmpty())
            return false;
        // A single point is tested as a dot.
        if (points.size() == 1)
            return distance(p, points.front()) <= allowance;
        // The bounding box is a cheap pass that spares most strokes the segment tests.
        if (!containsClosed(grownBy(boundingBox(points), allowance), p))
            return false;
        for (qsizetype i = 1; i < points.size(); ++i)
            if (distanceToSegment(p, points[i - 1], points[i]) <= allowance)
                return true;
        return false;
    }
    }
    return false;
}

AnnotationItem AnnotationItem::offsetBy(double dx, double dy) const
{
    // The copy keeps the id and all other fields, and only its points move.
    AnnotationItem moved = *this;
    const QPointF delta(dx, dy);
    for (QPointF& p : moved.points)
        p += delta;
    return moved;
}

} // namespace scrivio
