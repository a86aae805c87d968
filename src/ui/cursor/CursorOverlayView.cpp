/*
 * Draws one display's cursor effects in a click-through widget. Each state change works out the
 * widget rectangles it touches, old and new, and adds them to m_dirty; paintNow then repaints that
 * region at once. paintEvent draws three layers in order: the spotlight dim, the highlight sprite,
 * then the bursts. The highlight is prerendered by apply() into one sprite per colour at the
 * device pixel ratio. In opaque mode every effect becomes a solid ring, and opaqueShape gives the
 * same rings as a region for the window's shape.
 */
#include "ui/cursor/CursorOverlayView.h"

#include "core/Geometry.h"
#include "core/annotate/Blur.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <utility>

namespace scrivio {

namespace {

// The highlight shape is drawn this far inside its size square on the sprite.
constexpr double kInset = 2;
constexpr double kBorderWidth = 3;
constexpr double kGlowRadius = 12;
constexpr double kGlowOpacity = 0.9;
// A held button draws the highlight at this fraction of its size, e.g. size 40 gives 32.8.
constexpr double kPressedScale = 0.82;
// The ring the window is shaped to when nothing can be translucent.
constexpr double kOpaqueRing = 4;

QColor withAlpha(QColor color, double alpha)
{
    // Clamping keeps derived alphas in range: an opacity of 0.7 plus 0.5 becomes 1.
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QRectF square(QPointF centre, double side)
{
    // Centre (100, 50) with side 20 gives the rect (90, 40, 20, 20).
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

QPainterPath ring(const QPainterPath& outline, double width)
{
    // The stroke is centred on the outline, so half of the ring's width lies inside the shape and
    // half outside.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    return stroker.createStroke(outline);
}

} // namespace

CursorOverlayView::CursorOverlayView(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to whatever lies beneath the overlay.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void CursorOverlayView::apply(const CursorStyle& style, bool highlight, bool spotlight)
{
    m_style = style;
    m_showHighlight = highlight;
    m_showSpotlight = spotlight;
    // The sprites depend on the style's colours, size, border and glow, so every apply renders
    // them again.
    renderSprites();
    update();
}

void CursorOverlayView::setOpaque(bool opaque)
{
    if (m_opaque == opaque)
        return;
    m_opaque = opaque;
    update();
}

QPointF CursorOverlayView::toWidget(QPointF at) const
{
    // Widget coordinates run y down, while the points given to this view run y up from the bottom.
    return geo::flipY(at, height());
}

QRectF CursorOverlayView::highlightRect() const
{
    // An empty rect means nothing to repaint, since repaintArea ignores empty rects. This covers a
    // hidden highlight, a pointer on another display, and a fully faded highlight.
    if (!m_showHighlight || !m_pointer || m_pointer->opacity <= 0)
        return {};
    // The side includes the sprite's margin and shrinks while a button is held. For example, size
    // 40 without glow gives 40 + 6 = 46, or 37.72 while pressed.
    return square(toWidget(m_pointer->at), (m_style.size + 2 * m_spriteMargin) * scale());
}

QRectF CursorOverlayView::holeRect() const
{
    if (!m_showSpotlight || m_opaque)
        return {};
    // Away from the pointer the whole display is dimmed: any change there repaints all of it.
    if (!m_pointer)
        return rect();
    // Two extra points cover the antialiased edge of the hole.
    return square(toWidget(m_pointer->at), m_style.spotSize + 2);
}

QRectF CursorOverlayView::burstRect(const Burst& burst) const
{
    // The side gains the stroke width, the opaque ring and 2 points, so either way of drawing is
    // covered. For example, side 30 at scale 1 with a 2-point line gives 38.
    const double line = burst.look.stroke ? burst.look.lineWidth : 0;
    return square(toWidget(burst.at), burst.look.side * burst.frame.scale + line + kOpaqueRing + 2);
}

void CursorOverlayView::repaintArea(const QRectF& widgetRect)
{
    // The rect is aligned outward and grown by one pixel on each side to catch antialiased edges.
    if (!widgetRect.isEmpty())
        m_dirty += widgetRect.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void CursorOverlayView::paintNow()
{
    // Painted in this turn of the event loop rather than the next: the frame is due now.
    if (!m_dirty.isEmpty())
        repaint(std::exchange(m_dirty, QRegion()));
}

void CursorOverlayView::setPointer(const std::optional<Pointer>& pointer)
{
    // Only a pointer that differs in place, press or opacity causes a repaint.
    if (pointer == m_pointer)
        return;
    // The old rects must be read before m_pointer changes, because both depend on it. Repainting
    // the old area as well as the new one clears the former place.
    const QRectF oldHighlight = highlightRect();
    const QRectF oldHole = holeRect();
    m_pointer = pointer;
    repaintArea(oldHighlight);
    repaintArea(highlightRect());
    repaintArea(oldHole);
    repaintArea(holeRect());
}

void CursorOverlayView::click(QPointF at, bool right, double now)
{
    const QColor color = right ? m_style.rightColor : m_style.leftColor;
    // When ClickBurst::of yields no look, the click adds nothing. A new burst starts from its
    // default frame until the first advance.
    if (const std::optional<ClickBurst> look = ClickBurst::of(m_style.clickAnimation, m_style.size, color)) {
        m_bursts.append(Burst{at, *look, now});
        repaintArea(burstRect(m_bursts.last()));
    }
}

bool CursorOverlayView::advance(double now)
{
    // Walking backwards lets removeAt drop a finished burst without skipping the next one. The old
    // area is marked before the frame changes, so a burst that ends or shrinks is erased.
    for (qsizetype i = m_bursts.size() - 1; i >= 0; --i) {
        Burst& burst = m_bursts[i];
        repaintArea(burstRect(burst));
        const std::optional<ClickBurst::Frame> frame = burst.look.frameAt(now - burst.start);
        if (!frame) {
            m_bursts.removeAt(i);
            continue;
        }
        burst.frame = *frame;
        repaintArea(burstRect(burst));
    }
    return !m_bursts.isEmpty();
}

void CursorOverlayView::renderSprites()
{
    // With glow the margin is 1.5 * 12 + 3 = 21, otherwise 3. For size 40 with glow the sprite is
    // 82 points, or 164 pixels at ratio 2.
    m_spriteMargin = m_style.glow ? 1.5 * kGlowRadius + kBorderWidth : kBorderWidth;
    const double dpr = devicePixelRatioF();
    const double side = m_style.size + 2 * m_spriteMargin;
    // At least one pixel, so even a zero size gives a valid image.
    const int pixels = std::max(1, static_cast<int>(std::ceil(side * dpr)));
    const auto render = [&](const QColor& color) {
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        const QRectF bounds(m_spriteMargin, m_spriteMargin, m_style.size, m_style.size);
        const QPainterPath path = highlightPath(m_style.shape, bounds.adjusted(kInset, kInset, -kInset, -kInset));
        p.fillPath(path, withAlpha(color, m_style.opacity));
        if (m_style.borderStyle != BorderStyle::none) {
            // The border is more opaque than the fill: a fill opacity of 0.3 gives a border of
            // 0.8.
            QPen pen(withAlpha(color, std::min(m_style.opacity + 0.5, 1.0)), kBorderWidth);
            if (m_style.borderStyle == BorderStyle::dashed)
                pen.setDashPattern({6 / kBorderWidth, 5 / kBorderWidth});
            p.strokePath(path, pen);
        }
        p.end();
        if (m_style.glow)
            image = Blur::withShadow(std::move(image), kGlowRadius / 2 * dpr, withAlpha(color, kGlowOpacity));
        // With the ratio set, drawImage into a point-sized rect draws the image at full
        // resolution.
        image.setDevicePixelRatio(dpr);
        return image;
    };
    m_sprite = render(m_style.color);
    m_leftSprite = render(m_style.leftColor);
    m_rightSprite = render(m_style.rightColor);
}

double CursorOverlayView::scale() const
{
    return m_pointer && m_pointer->press != Press::none ? kPressedScale : 1;
}

const QImage& CursorOverlayView::sprite() const
{
    // No pointer counts as no press, which picks the highlight's own colour.
    switch (m_pointer ? m_pointer->press : Press::none) {
    case Press::left:
        return m_leftSprite;
    case Press::right:
        return m_rightSprite;
    case Press::none:
        break;
    }
    return m_sprite;
}

QColor CursorOverlayView::effectColor() const
{
    switch (m_pointer ? m_pointer->press : Press::none) {
    case Press::left:
        return m_style.leftColor;
    case Press::right:
        return m_style.rightColor;
    case Press::none:
        break;
    }
    return m_style.color;
}

// This builds one ring for the highlight and one for each burst, in the same geometry paintEvent
// uses in opaque mode. They are scaled to device pixels and merged with winding fill; with no
// rings the region is empty.
QRegion CursorOverlayView::opaqueShape() const
{
    QPainterPath shapes;
    if (const QRectF r = highlightRect(); !r.isEmpty())
        shapes.addPath(
            ring(highlightPath(m_style.shape, square(toWidget(m_pointer->at), m_style.size * scale())), kOpaqueRing));
    for (const Burst& burst : m_bursts)
        shapes.addPath(
            ring(highlightPath(m_style.shape, square(toWidget(burst.at), burst.look.side * burst.frame.scale)),
                 kOpaqueRing));
    if (shapes.isEmpty())
        return {};
    const double dpr = devicePixelRatioF();
    QTransform toPixels;
    toPixels.scale(dpr, dpr);
    return QRegion(toPixels.map(shapes.toFillPolygon()).toPolygon(), Qt::WindingFill);
}

void CursorOverlayView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Clipping to the event's region limits drawing to the areas marked dirty.
    p.setClipRegion(event->region());

    if (m_showSpotlight && !m_opaque) {
        QPainterPath dim;
        dim.addRect(rect());
        if (m_pointer)
            dim.addPath(highlightPath(m_style.spotShape, square(toWidget(m_pointer->at), m_style.spotSize)));
        // Odd-even fill turns the spot shape inside the full rect into a hole. Without a pointer,
        // the whole widget is dimmed.
        dim.setFillRule(Qt::OddEvenFill);
        p.fillPath(dim, QColor::fromRgbF(0, 0, 0, static_cast<float>(std::clamp(m_style.spotOpacity, 0.0, 1.0))));
    }

    if (const QRectF r = highlightRect(); !r.isEmpty()) {
        if (m_opaque) {
            // Opaque mode draws a ring along the pressed-scaled outline, fully opaque, in the
            // press colour.
            p.fillPath(ring(highlightPath(m_style.shape, square(toWidget(m_pointer->at), m_style.size * scale())),
                            kOpaqueRing),
                       withAlpha(effectColor(), 1));
        } else {
            // The pointer's opacity fades the prerendered sprite as a whole.
            p.setOpacity(m_pointer->opacity);
            p.drawImage(r, sprite());
            p.setOpacity(1);
        }
    }

    for (const Burst& burst : m_bursts) {
        const QPainterPath shape =
            highlightPath(m_style.shape, square(toWidget(burst.at), burst.look.side * burst.frame.scale));
        if (m_opaque) {
            // An opaque burst ring takes the stroke colour if there is one, else the fill colour.
            p.fillPath(ring(shape, kOpaqueRing), withAlpha(burst.look.stroke.value_or(burst.look.fill), 1));
            continue;
        }
        p.setOpacity(burst.frame.opacity);
        p.fillPath(shape, burst.look.fill);
        if (burst.look.stroke)
            p.strokePath(shape, QPen(*burst.look.stroke, burst.look.lineWidth));
        p.setOpacity(1);
    }
}

} // namespace scrivio
