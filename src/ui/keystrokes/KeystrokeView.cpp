/*
 * Draws one line of text in a dark rounded bubble on a transparent widget. setContent measures the
 * text and caches the font, and sizeHint adds padding scaled by the font size plus the fixed
 * margin around it. bubbleArea places that fitted size at the widget's left, middle or right, and
 * bubble insets it by the margin. paintEvent clears the widget, then draws a cached blurred
 * shadow, the filled body, a hairline border and the text. The shadow image is rebuilt only when
 * its pixel size or the device pixel ratio differs from the cached one, and bubbleRegion renders
 * the same path as a mask.
 */
#include "ui/keystrokes/KeystrokeView.h"

#include "core/annotate/AnnotationModel.h"
#include "core/annotate/Blur.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace scrivio {

namespace {

constexpr double kPaddingX = 0.5;  // of F, left and right
constexpr double kPaddingY = 0.22; // of F, top and bottom
// Worked number: at F = 24 the corner radius is 9.6, and bubblePath caps it at half the
// rectangle's height.
constexpr double kRadius = 0.4;    // of F
const QColor kFill = QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.88f);
const QColor kBorder = QColor::fromRgbF(1, 1, 1, 0.12f);
const QColor kShadow = QColor::fromRgbF(0, 0, 0, 0.3f);

} // namespace

KeystrokeView::KeystrokeView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // m_fontSize starts at 0, so this first call always builds the font, and it gives m_textSize a
    // line's height so sizeHint is usable at once.
    setContent({}, 24);
}

void KeystrokeView::setContent(const QString& text, double fontSize)
{
    // The font is rebuilt only when the size changes; changing only the text reuses the cached
    // font.
    if (fontSize != m_fontSize) {
        m_font = fontFor(TextDesign::rounded, fontSize, false);
        m_font.setWeight(QFont::DemiBold);
    }
    m_text = text;
    m_fontSize = fontSize;
    const QFontMetricsF metrics(m_font);
    // A bubble with nothing to say still has the height of a line and a space's width.
    m_textSize = QSizeF(metrics.horizontalAdvance(text.isEmpty() ? QStringLiteral(" ") : text), metrics.height());
    update();
}

void KeystrokeView::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

QSize KeystrokeView::sizeHint() const
{
    // Worked example at F = 24 with text 100 wide and 29 high: the width is 100 + 24 + 24 = 148,
    // and the height is 29 + 10.56 + 24 = 63.56, rounded up to 64.
    const double width = m_textSize.width() + 2 * kPaddingX * m_fontSize + 2 * kMargin;
    const double height = m_textSize.height() + 2 * kPaddingY * m_fontSize + 2 * kMargin;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QRect KeystrokeView::bubbleArea() const
{
    const QSize fit = sizeHint();
    // The room is clamped at 0, so a widget narrower than the fit puts the bubble at x = 0 and
    // lets it run past the right edge. With a 300-wide widget and a fit of 148, the room is 152
    // and a centred bubble starts at 76.
    const int room = std::max(0, width() - fit.width());
    // AlignLeft is tested first, then AlignRight; any other value, AlignHCenter included, centres
    // the bubble.
    const int x = m_alignment & Qt::AlignLeft ? 0 : m_alignment & Qt::AlignRight ? room : room / 2;
    return {QPoint(x, 0), fit};
}

QRectF KeystrokeView::bubble() const
{
    return QRectF(bubbleArea()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QPainterPath KeystrokeView::bubblePath(const QRectF& rect) const
{
    QPainterPath path;
    // The cap turns a short bubble into a capsule: its radius never exceeds half its height.
    const double radius = std::min(kRadius * m_fontSize, rect.height() / 2);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QRegion KeystrokeView::bubbleRegion() const
{
    // Drawn without antialiasing, so that the region holds exactly the pixels the bubble covers.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    // Only the pixels the path fills get alpha, so the mask holds the bubble and nothing else. The
    // image spans the whole widget because bubble() includes the alignment offset.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillPath(bubblePath(bubble()), Qt::black);
    p.end();
    // createAlphaMask sets a bit for each pixel with alpha, and that bitmap becomes the region.
    return QRegion(QBitmap::fromImage(image.createAlphaMask()));
}

const QImage& KeystrokeView::shadow()
{
    const double dpr = devicePixelRatioF();
    const QSize area = sizeHint();
    // Worked example: a fit of 148 × 64 at a ratio of 2 gives a 296 × 128 image.
    const QSize pixels = (QSizeF(area) * dpr).toSize();
    // A wider or narrower text changes sizeHint and therefore the pixel size, which forces a
    // rebuild; moving the bubble does not.
    if (m_shadow.size() == pixels && m_shadow.devicePixelRatio() == dpr)
        return m_shadow;
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    // The path is built in points, and the scale maps it onto the device pixels of the layer.
    p.scale(dpr, dpr);
    // The bubble is placed at the origin with the same margin inset as bubble(), so drawing the
    // image at bubbleArea().topLeft() lines it up with the body.
    p.fillPath(bubblePath(QRectF(QPointF(), area).adjusted(kMargin, kMargin, -kMargin, -kMargin)), Qt::black);
    p.end();
    // The radius and the downward drop are given in points and converted to pixels by the ratio
    // before they are passed to Blur::shadow.
    m_shadow = Blur::shadow(layer, kShadowRadius / 2 * dpr, kShadow, QPointF(0, kShadowDrop * dpr));
    // With the ratio set, drawImage paints the image at its size in points rather than its size in
    // pixels.
    m_shadow.setDevicePixelRatio(dpr);
    return m_shadow;
}

void KeystrokeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Source composition writes the transparent pixels outright, clearing whatever an earlier,
    // differently placed or sized bubble left behind. Under SourceOver, filling with transparent
    // would leave those pixels unchanged.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    // SourceOver is restored so the shadow, the body and the text blend over what is already
    // drawn.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(bubbleArea().topLeft(), shadow());
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF body = bubble();
    p.fillPath(bubblePath(body), kFill);
    p.setPen(QPen(kBorder, 1));
    p.setBrush(Qt::NoBrush);
    // The border path is inset by half a pixel, so the 1-pixel pen lies along the body's edge
    // instead of straddling it.
    p.drawPath(bubblePath(body.adjusted(0.5, 0.5, -0.5, -0.5)));

    p.setFont(m_font);
    p.setPen(Qt::white);
    // The line starts after the left padding and is centred vertically on the body, one
    // line-height tall.
    const QRectF line(body.x() + kPaddingX * m_fontSize, body.center().y() - m_textSize.height() / 2,
                      m_textSize.width() + 1, m_textSize.height());
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace scrivio
