/*
 * Lays out and paints one toast: a dark capsule holding an optional symbol and a single line of
 * text, inside a transparent margin. The text's size is measured once in the constructor.
 * sizeHint, capsule and paintEvent all derive from that measurement. The symbol takes room only
 * when Symbols::has accepts it. capsuleRegion fills the same capsule path into a mask, so the
 * window's shape matches the painted fill.
 */
#include "ui/toast/ToastView.h"

#include "core/Symbols.h"
#include "core/annotate/AnnotationModel.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace scrivio {

namespace {

constexpr double kMargin = 8;
constexpr double kPaddingX = 14;
constexpr double kPaddingY = 9;
constexpr double kSpacing = 8;
constexpr double kSymbolSize = 14;
constexpr double kTextSize = 13;

} // namespace

ToastView::ToastView(const QString& text, const QString& symbol, QWidget* parent)
    : QWidget(parent), m_text(text), m_symbol(symbol), m_font(fontFor(TextDesign::rounded, kTextSize, false)),
      m_hasSymbol(Symbols::has(symbol))
{
    setAttribute(Qt::WA_TranslucentBackground);
    const QFontMetricsF metrics(m_font);
    // Measured once, since the text never changes for this view.
    m_textSize = QSizeF(metrics.horizontalAdvance(m_text), metrics.height());
    resize(sizeHint());
}

QSize ToastView::sizeHint() const
{
    const double symbolWidth = m_hasSymbol ? kSymbolSize + kSpacing : 0;
    const double rowHeight = std::max(m_hasSymbol ? kSymbolSize : 0.0, m_textSize.height());
    // For a 200×16 text without a symbol: width = 2·(8+14) + 200 = 244 and height = 2·(8+9) + 16 =
    // 50.
    const double width = 2 * (kMargin + kPaddingX) + symbolWidth + m_textSize.width();
    const double height = 2 * (kMargin + kPaddingY) + rowHeight;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QRectF ToastView::capsule() const
{
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QPainterPath ToastView::capsulePath() const
{
    const QRectF body = capsule();
    QPainterPath path;
    // A radius of half the capsule's height gives fully round ends.
    path.addRoundedRect(body, body.height() / 2, body.height() / 2);
    return path;
}

QRegion ToastView::capsuleRegion() const
{
    // Drawn without antialiasing, so that the region holds exactly the pixels the capsule covers.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillPath(capsulePath(), Qt::black);
    p.end();
    return QRegion(QBitmap::fromImage(image.createAlphaMask()));
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Clears the whole widget to transparency, margin included, before normal blending resumes.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const QRectF body = capsule();
    p.fillPath(capsulePath(), QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.9f));
    QPainterPath border;
    // Inset by half a point so the 1-point border lies inside the fill on pixel centres.
    const QRectF edge = body.adjusted(0.5, 0.5, -0.5, -0.5);
    border.addRoundedRect(edge, edge.height() / 2, edge.height() / 2);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));
    p.drawPath(border);

    double x = body.x() + kPaddingX;
    const double midY = body.center().y();
    if (m_hasSymbol) {
        const QImage image = Symbols::image(m_symbol, kSymbolSize, Qt::white, devicePixelRatioF());
        p.drawImage(QRectF(x, midY - kSymbolSize / 2, kSymbolSize, kSymbolSize), image);
        // The text moves right only when a symbol was drawn; without one it starts at the padding.
        x += kSymbolSize + kSpacing;
    }
    p.setFont(m_font);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, midY - m_textSize.height() / 2, m_textSize.width() + 1, m_textSize.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace scrivio
