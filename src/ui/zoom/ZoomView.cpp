/*
 * Paints the zoom. In lens mode it fills the widget with the dim or with transparency, clears a
 * shaped hole at the lens, fills that with a scaled crop of the current frame and draws a cached
 * border image over it; in full screen it stretches the source rectangle over the whole widget.
 * updateChrome and setContents store the position, chrome and frame, then ask for repaints of just
 * the squares affected; renderBorder redraws the cached border whenever the chrome differs from
 * the one it was drawn for. opaqueShape gives the window outline used without a compositor.
 */
#include "ui/zoom/ZoomView.h"

#include "core/Geometry.h"
#include "core/annotate/Blur.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

namespace scrivio {

namespace {

QRectF square(QPointF centre, double side)
{
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

} // namespace

ZoomView::ZoomView(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through to the windows underneath, and the background keeps its alpha for the
    // dim and the clear lens.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ZoomView::configure(bool fullScreen)
{
    if (m_fullScreen == fullScreen)
        return;
    m_fullScreen = fullScreen;
    update();
}

void ZoomView::setOpaque(bool opaque)
{
    if (m_opaque == opaque)
        return;
    m_opaque = opaque;
    update();
}

QRectF ZoomView::lensRect() const
{
    if (m_fullScreen)
        return rect();
    // m_at is y up, so it is flipped before centring: with height 1000, at (200, 300) and size
    // 280, the centre is (200, 700) and the lens is (60, 560, 280, 280).
    return square(geo::flipY(m_at, height()), m_chrome.size);
}

QRectF ZoomView::repaintRect() const
{
    if (!m_placed || m_fullScreen)
        return {};
    // With the default constants the margin is 18 + 2 = 20, so a 280 lens repaints a 320-point
    // square around it.
    const double margin = m_borderMargin + 2;
    return lensRect().adjusted(-margin, -margin, margin, margin);
}

void ZoomView::repaintLens(const QRectF& before)
{
    // Both the old and the new square repaint, so a moving lens leaves no copy of itself behind.
    if (!before.isEmpty())
        update(before.toAlignedRect());
    if (const QRectF now = repaintRect(); !now.isEmpty())
        update(now.toAlignedRect());
}

void ZoomView::updateChrome(QPointF at, const Chrome& chrome)
{
    // In full screen nothing is placed; an unchanged point and chrome cause no repaint.
    if (m_fullScreen || (m_placed && at == m_at && chrome == m_chrome))
        return;
    // Taken before the fields change, so it is the square the lens leaves.
    const QRectF before = repaintRect();
    const bool dimChanged = chrome.dim != m_chrome.dim;
    m_at = at;
    m_chrome = chrome;
    m_placed = true;
    // The whole Chrome is compared, so a change of the dim alone also draws the border again.
    if (m_border.isNull() || !(m_borderChrome == chrome))
        renderBorder();
    // The dim covers the whole display: switching it repaints all of it.
    if (dimChanged)
        update();
    else
        repaintLens(before);
}

void ZoomView::setContents(const QImage& frame, const QRect& source)
{
    // Equal cache keys mean the same image data, so an unchanged frame and source skip the
    // repaint.
    if (frame.cacheKey() == m_frame.cacheKey() && source == m_source)
        return;
    m_frame = frame;
    m_source = source;
    if (m_fullScreen)
        update();
    else
        repaintLens({});
}

void ZoomView::renderBorder()
{
    m_borderChrome = m_chrome;
    // With the constants, 3 + 3 * 10 / 2 = 18 points round the lens for the border and its shadow.
    m_borderMargin = kBorderWidth + 3 * kShadowRadius / 2;
    const double dpr = devicePixelRatioF();
    const double side = m_chrome.size + 2 * m_borderMargin;
    // Example: size 280 gives 280 + 36 = 316 points, 632 pixels at a ratio of 2; never less than
    // one pixel.
    const int pixels = std::max(1, static_cast<int>(std::ceil(side * dpr)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        const QRectF bounds(m_borderMargin, m_borderMargin, m_chrome.size, m_chrome.size);
        p.strokePath(highlightPath(m_chrome.shape, bounds), QPen(m_chrome.border, kBorderWidth));
    }
    m_border = Blur::withShadow(std::move(image), kShadowRadius / 2 * dpr,
                                QColor::fromRgbF(0, 0, 0, static_cast<float>(kShadowOpacity)));
    // With the ratio set, drawImage sizes the border in points rather than in its pixels.
    m_border.setDevicePixelRatio(dpr);
}

QImage ZoomView::magnified(const QRect& target) const
{
    // Cropped first, so that only the part shown is scaled, with linear filtering.
    const QImage crop = m_frame.copy(m_source);
    return crop.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRegion ZoomView::opaqueShape() const
{
    if (m_fullScreen || !m_placed)
        return {};
    const QRectF lens = lensRect();
    QPainterPath outline = highlightPath(m_chrome.shape, lens);
    QPainterPathStroker stroker;
    // The stroke is 5 wide and centred on the outline, so the shape reaches 2.5 points past the
    // lens and covers the 3-point border.
    stroker.setWidth(kBorderWidth + 2);
    outline = outline.united(stroker.createStroke(outline));
    const double dpr = devicePixelRatioF();
    QTransform toPixels;
    toPixels.scale(dpr, dpr);
    // The region is in device pixels, as the window shape needs it.
    return QRegion(toPixels.map(outline.toFillPolygon()).toPolygon(), Qt::WindingFill);
}

void ZoomView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    // Source mode writes alpha as given, so the transparent fills clear what was painted before
    // instead of blending over it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_fullScreen) {
        if (m_frame.isNull()) {
            // Without a frame, the full-screen view shows nothing of its own.
            p.fillRect(rect(), Qt::transparent);
            return;
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), m_frame, QRectF(m_source));
        return;
    }

    // Without a compositor the dim is left out, as nothing can be translucent.
    const bool dim = m_chrome.dim && !m_opaque;
    p.fillRect(rect(), dim ? QColor::fromRgbF(0, 0, 0, static_cast<float>(kDimAlpha)) : QColor(Qt::transparent));
    if (!m_placed)
        return;
    const QRectF lens = lensRect();
    const QPainterPath shape = highlightPath(m_chrome.shape, lens);
    p.setRenderHint(QPainter::Antialiasing);
    // The lens is clear of the dim whether or not a frame came yet.
    p.fillPath(shape, Qt::transparent);
    // From here on, the magnified picture and the border blend over what is below.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!m_frame.isNull() && !m_source.isEmpty()) {
        const double dpr = devicePixelRatioF();
        // The target is the lens in device pixels, rounded outwards, so the picture is scaled to
        // the exact pixel count shown.
        const QRect target = QRectF(lens.topLeft() * dpr, lens.size() * dpr).toAlignedRect();
        QImage image = magnified(target);
        QBrush brush(image);
        QTransform place;
        // Maps the brush image back into points at the target's corner, one image pixel to one
        // device pixel.
        place.translate(target.x() / dpr, target.y() / dpr);
        place.scale(1 / dpr, 1 / dpr);
        brush.setTransform(place);
        p.fillPath(shape, brush);
    }
    // Drawn over the lens grown by the margin, matching the layout renderBorder gave the image.
    p.drawImage(lens.adjusted(-m_borderMargin, -m_borderMargin, m_borderMargin, m_borderMargin), m_border);
}

} // namespace scrivio
