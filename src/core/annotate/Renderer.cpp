#include "core/annotate/Renderer.h"

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/annotate/Blur.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace scrivio::Renderer {

using namespace geo;

namespace {

Shadow itemShadow()
{
    return {{0, -1}, 3, QColor::fromRgbF(0, 0, 0, 0.35f)};
}

Shadow textShadow(double fontSize)
{
    return {{0, -2}, std::max(0.28 * fontSize, 4.0), QColor::fromRgbF(0, 0, 0, 0.8f)};
}

// How far a shadow can reach past what casts it: three standard deviations, the offset and a pixel.
double reach(const Shadow& shadow)
{
    return 1.5 * shadow.blur + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())) + 1;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QColor grey(double white, double alpha = 1)
{
    const auto w = static_cast<float>(white);
    return QColor::fromRgbF(w, w, w, static_cast<float>(alpha));
}

QPen strokePen(const AnnotationItem& item)
{
    QPen pen(item.color, item.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // QPen counts dashes in pen widths; these are 2.5 and 2 widths long in points.
    if (item.dashed && item.width > 0) {
        pen.setDashPattern({2.5, 2.0});
        pen.setDashOffset(0);
    }
    return pen;
}

std::optional<Shadow> castShadow(const AnnotationItem& item, bool shadow)
{
    if (!shadow || item.kind == ItemKind::highlighter || item.kind == ItemKind::redact)
        return std::nullopt;
    return itemShadow();
}

void withOptionalShadow(QPainter& p, const std::optional<Shadow>& shadow, const QRectF& area,
                        const std::function<void(QPainter&)>& paint)
{
    if (shadow)
        drawWithShadow(p, grownBy(area, reach(*shadow)), *shadow, paint);
    else
        paint(p);
}

// The offscreen layer of drawWithShadow, cleared. Its memory is kept from call to call: the laser asks
// for a layer of megabytes on every frame, and fresh memory costs more in page faults than the drawing.
QImage clearedLayer(QSize size)
{
    thread_local QImage store;
    if (store.width() < size.width() || store.height() < size.height())
        store = QImage(size.expandedTo(store.size()), QImage::Format_ARGB32_Premultiplied);
    QImage layer(store.bits(), size.width(), size.height(), store.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

double headLength(const AnnotationItem& item)
{
    const double length = distance(item.first(), item.last());
    return std::min(std::max(4.5 * item.width, 14.0), 0.45 * length);
}

void drawArrow(QPainter& p, const AnnotationItem& item)
{
    const QPointF s = item.first(), e = item.last();
    const double a = std::atan2(e.y() - s.y(), e.x() - s.x());
    const double h = headLength(item);
    p.setPen(strokePen(item));
    p.setBrush(Qt::NoBrush);
    p.drawLine(s, e - 0.8 * h * QPointF(std::cos(a), std::sin(a)));

    constexpr double spread = std::numbers::pi / 7;
    QPainterPath head;
    head.moveTo(e);
    head.lineTo(e - h * QPointF(std::cos(a - spread), std::sin(a - spread)));
    head.lineTo(e - h * QPointF(std::cos(a + spread), std::sin(a + spread)));
    head.closeSubpath();
    p.setPen(QPen(item.color, std::max(0.6 * item.width, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(item.color);
    p.drawPath(head);
}

QPainterPath shapePath(const AnnotationItem& item)
{
    if (item.kind != ItemKind::rect)
        return item.shapeOutline();
    const QRectF r = item.rect();
    const double radius = std::min(std::min(r.width(), r.height()) / 2, 1.5 * item.width);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void drawShape(QPainter& p, const AnnotationItem& item)
{
    const QPainterPath path = shapePath(item);
    if (item.filled)
        p.fillPath(path, withAlpha(item.color, 0.28));
    p.strokePath(path, strokePen(item));
}

// Text is laid out y-down from the top-left corner of its box and turned upright there.
struct TextBlock {
    QFont font;
    QStringList lines;
    double ascent = 0;
    double lineSpacing = 0;
    QRectF box;

    explicit TextBlock(const AnnotationItem& item)
        : font(item.font()), lines(item.text.split(u'\n')), box(item.textRect())
    {
        // The same metrics as AnnotationItem::textRect, so the drawn lines fill the measured box.
        const QFontMetricsF metrics(font);
        ascent = metrics.ascent();
        lineSpacing = metrics.lineSpacing();
    }
    QPointF baseline(qsizetype line) const { return {0, ascent + static_cast<double>(line) * lineSpacing}; }
    void turnUpright(QPainter& p) const
    {
        p.translate(minX(box), maxY(box));
        p.scale(1, -1);
    }
    // The glyph outlines, in canvas coordinates.
    QPainterPath outline() const
    {
        QPainterPath path;
        for (qsizetype i = 0; i < lines.size(); ++i)
            path.addText(baseline(i), font, lines[i]);
        return QTransform(1, 0, 0, -1, minX(box), maxY(box)).map(path);
    }
    void fill(QPainter& p, const QColor& color) const
    {
        p.save();
        turnUpright(p);
        p.setFont(font);
        p.setPen(color);
        for (qsizetype i = 0; i < lines.size(); ++i)
            p.drawText(baseline(i), lines[i]);
        p.restore();
    }
};

// Strokes every closed contour of path on its own. Qt fills the stroke of many overlapping contours
// several times slower than their strokes one by one (2 ms against 0.4 ms for a short outlined
// label); with an opaque pen at full opacity, the overlaps look the same either way.
void strokeContours(QPainter& p, const QPainterPath& path, const QPen& pen)
{
    if (pen.color().alpha() < 255 || p.opacity() < 1 || p.compositionMode() != QPainter::CompositionMode_SourceOver) {
        p.strokePath(path, pen);
        return;
    }
    QPainterPath contour;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (!contour.isEmpty())
                p.strokePath(contour, pen);
            contour = QPainterPath(e);
        } else if (e.isLineTo()) {
            contour.lineTo(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            contour.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
    if (!contour.isEmpty())
        p.strokePath(contour, pen);
}

void drawText(QPainter& p, const AnnotationItem& item, const std::optional<Shadow>& shadow)
{
    if (item.text.isEmpty())
        return;
    const TextBlock block(item);
    const double size = item.fontSize;
    const QRectF area = extent(item);
    std::optional<Shadow> fillShadow = shadow;
    switch (item.textStyle) {
    case TextStyle::shadow:
        fillShadow = textShadow(size);
        break;
    case TextStyle::pill:
    case TextStyle::subtitle: {
        const QRectF background = grownBy(block.box, 0.34 * size, 0.14 * size);
        const double radius = std::min(0.45 * size, background.height() / 2);
        QPainterPath path;
        path.addRoundedRect(background, radius, radius);
        const QColor color = item.textStyle == TextStyle::pill ? item.color : grey(0.04, 0.8);
        withOptionalShadow(p, shadow, background, [&](QPainter& q) { q.fillPath(path, color); });
        fillShadow.reset();
        break;
    }
    case TextStyle::outline: {
        const QColor ink = luminance(item.color) > 0.6 ? grey(0.08) : QColor(Qt::white);
        const QPainterPath glyphs = block.outline();
        const QPen pen(ink, 0.24 * size, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        withOptionalShadow(p, shadow, area, [&](QPainter& q) { strokeContours(q, glyphs, pen); });
        fillShadow.reset();
        break;
    }
    case TextStyle::plain:
        break;
    }
    withOptionalShadow(p, fillShadow, area, [&](QPainter& q) { block.fill(q, item.textColor()); });
}

void drawBadge(QPainter& p, const AnnotationItem& item, const std::optional<Shadow>& shadow)
{
    const QPointF c = item.first();
    const double r = 2 * item.width + 14;
    withOptionalShadow(p, shadow, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), [&](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(item.color);
        q.drawEllipse(c, r, r);
    });
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, std::max(0.12 * r, 2.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawEllipse(c, r - 1, r - 1);

    const QFont font = fontFor(TextDesign::system, 1.1 * r, true);
    const QFontMetricsF metrics(font);
    const QString label = QString::number(item.number);
    p.save();
    p.translate(c);
    p.scale(1, -1);
    p.setFont(font);
    p.setPen(luminance(item.color) > 0.6 ? QColor(Qt::black) : QColor(Qt::white));
    p.drawText(QPointF(-metrics.horizontalAdvance(label) / 2, (metrics.ascent() - metrics.descent()) / 2), label);
    p.restore();
}

constexpr double kHatchPeriod = 16;

// One period of the redaction's ground and hatch, pixels wide: stripes 6 points wide rising at 45
// degrees every 16 points repeat every 16 points both ways, so this tile as a brush paints what
// stroking every stripe would. Qt strokes long translucent diagonals very slowly (tens of
// milliseconds for a large redaction), and the draft of a redaction is drawn on every frame.
QImage hatchTile(int pixels)
{
    thread_local QHash<int, QImage> tiles;
    if (const auto known = tiles.constFind(pixels); known != tiles.cend())
        return *known;
    QImage tile(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    tile.fill(grey(0.08));
    {
        QPainter p(&tile);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixels / kHatchPeriod, pixels / kHatchPeriod);
        QPainterPath stripes;
        for (int m = -1; m <= 1; ++m) {
            stripes.moveTo(kHatchPeriod * m - 8, -8);
            stripes.lineTo(kHatchPeriod * m + 24, 24);
        }
        p.strokePath(stripes, QPen(grey(1, 0.08), 6, Qt::SolidLine, Qt::FlatCap));
    }
    tiles.insert(pixels, tile);
    return tile;
}

void drawRedact(QPainter& p, const AnnotationItem& item)
{
    const QRectF r = item.rect();
    QPainterPath clip;
    clip.addRoundedRect(r, 6, 6);
    p.setClipPath(clip, Qt::IntersectClip);
    if (!item.image.isNull() && !item.filled) {
        // The picture is already pixelated; smoothing would blur the blocks back into a hint of the text.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        drawImageUpright(p, r, item.image);
        return;
    }
    // The stripes start at (minX - height, minY), one every 16 points.
    const int pixels = std::max(1, qRound(kHatchPeriod * std::sqrt(std::abs(p.deviceTransform().determinant()))));
    QBrush hatch(hatchTile(pixels));
    hatch.setTransform(QTransform::fromScale(kHatchPeriod / pixels, kHatchPeriod / pixels) *
                       QTransform::fromTranslate(minX(r) - r.height(), minY(r)));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(r, hatch);
}

} // namespace

QPainterPath smoothPath(const QList<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    const qsizetype n = points.size();
    if (n == 2) {
        path.lineTo(points[1]);
        return path;
    }
    for (qsizetype i = 1; i + 1 < n; ++i)
        path.quadTo(points[i], (points[i] + points[i + 1]) / 2);
    if (n > 2)
        path.lineTo(points.last());
    return path;
}

QRectF extent(const AnnotationItem& item)
{
    if (item.points.isEmpty())
        return {};
    const double w = item.width;
    switch (item.kind) {
    case ItemKind::pen:
    case ItemKind::highlighter:
        return grownBy(boundingBox(item.points), w / 2 + 1);
    case ItemKind::line:
    case ItemKind::rect:
    case ItemKind::ellipse:
    case ItemKind::rhombus:
        return grownBy(item.rect(), w / 2 + 1);
    case ItemKind::arrow:
        return grownBy(item.rect(), headLength(item) + w + 1);
    case ItemKind::step:
        return grownBy(item.bounds(), 0.06 * (2 * w + 14) + 1);
    case ItemKind::text:
        // Room for a background or an outline, and for glyphs that overhang their advance.
        return grownBy(item.textRect(), 0.4 * item.fontSize + 2);
    case ItemKind::redact:
        return item.rect();
    }
    return {};
}

QRectF dirtyRect(const AnnotationItem& item, bool shadow)
{
    const QRectF area = extent(item);
    if (item.kind == ItemKind::text && item.textStyle == TextStyle::shadow)
        return grownBy(area, reach(textShadow(item.fontSize)));
    if (const std::optional<Shadow> cast = castShadow(item, shadow))
        return grownBy(area, reach(*cast));
    return area;
}

void drawWithShadow(QPainter& p, const QRectF& area, const Shadow& shadow, const std::function<void(QPainter&)>& paint)
{
    const QTransform device = p.deviceTransform();
    const double scale = std::sqrt(std::abs(device.determinant()));
    const int margin = static_cast<int>(std::ceil(1.5 * shadow.blur * scale)) + 1;
    // Only what can reach the device needs a layer; the margin keeps the shadows that shapes beyond the
    // edge cast onto it.
    const QRect reachable =
        QRect(0, 0, p.device()->width(), p.device()->height()).adjusted(-margin, -margin, margin, margin);
    const QRect pixels = device.mapRect(area).toAlignedRect() & reachable;
    if (pixels.isEmpty())
        return;

    QImage layer = clearedLayer(pixels.size());
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        lp.setTransform(device * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        paint(lp);
    }
    const QPointF offset = device.map(shadow.offset) - device.map(QPointF());
    QImage composed = Blur::withShadow(std::move(layer), shadow.blur / 2 * scale, shadow.color, offset);
    // Drawn pixel for pixel. What the device scales by on its own is undone rather than read from
    // p.device(): a widget rendered into a denser picture reports its own density, not the picture's.
    p.save();
    p.resetTransform();
    p.setWorldTransform(p.deviceTransform().inverted());
    p.drawImage(QPointF(pixels.topLeft()), composed);
    p.restore();
}

void drawImageUpright(QPainter& p, const QRectF& target, const QImage& image)
{
    p.save();
    p.translate(minX(target), maxY(target));
    p.scale(1, -1);
    p.drawImage(QRectF(0, 0, target.width(), target.height()), image);
    p.restore();
}

void draw(QPainter& p, const AnnotationItem& item, bool shadow)
{
    if (item.points.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const std::optional<Shadow> cast = castShadow(item, shadow);
    const QPen pen = strokePen(item);
    switch (item.kind) {
    case ItemKind::pen:
        withOptionalShadow(p, cast, extent(item), [&](QPainter& q) {
            q.strokePath(smoothPath(item.points), pen);
            if (item.points.size() == 1) {
                q.setPen(Qt::NoPen);
                q.setBrush(item.color);
                q.drawEllipse(item.first(), item.width / 2, item.width / 2);
            }
        });
        break;
    case ItemKind::line:
        withOptionalShadow(p, cast, extent(item), [&](QPainter& q) {
            q.setPen(pen);
            q.drawLine(item.first(), item.last());
        });
        break;
    case ItemKind::arrow:
        withOptionalShadow(p, cast, extent(item), [&](QPainter& q) { drawArrow(q, item); });
        break;
    case ItemKind::rect:
    case ItemKind::ellipse:
    case ItemKind::rhombus:
        withOptionalShadow(p, cast, extent(item), [&](QPainter& q) { drawShape(q, item); });
        break;
    case ItemKind::highlighter: {
        QPen marker = pen;
        marker.setCapStyle(Qt::FlatCap);
        marker.setColor(withAlpha(item.color, 0.4));
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.strokePath(smoothPath(item.points), marker);
        break;
    }
    case ItemKind::text:
        drawText(p, item, cast);
        break;
    case ItemKind::step:
        drawBadge(p, item, cast);
        break;
    case ItemKind::redact:
        drawRedact(p, item);
        break;
    }
    p.restore();
}

} // namespace scrivio::Renderer
