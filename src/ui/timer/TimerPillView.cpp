/*
 * Paints the timer pill and turns mouse input into signals. The size comes from fixed constants
 * plus the label's width. Every digit is given the widest digit's advance, so the width changes
 * only when the label's characters change in count or kind. Painting draws the capsule (red while
 * over time), the symbol for the pause or mode state, and the label. While paused, everything is
 * first painted into an offscreen layer and then drawn at reduced opacity. A left press records
 * where it started. Each move emits dragTo with the window's origin at the press plus the
 * pointer's travel. The release emits dragEnded if the pointer ever went beyond kClickSlop, and
 * clicked otherwise.
 */
#include "ui/timer/TimerPillView.h"

#include "core/Symbols.h"
#include "core/annotate/AnnotationModel.h"
#include "core/timer/TimerModel.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace scrivio {

namespace {

constexpr double kIconSize = 13;
constexpr double kLabelSize = 18;
constexpr double kSpacing = 6;
constexpr double kPaddingX = 14;
constexpr double kPaddingY = 7;
const QColor kFill = QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.88f);
const QColor kOvertimeFill = QColor::fromRgbF(1, 0.231f, 0.188f, 0.9f);
const QColor kBorder = QColor::fromRgbF(1, 1, 1, 0.12f);

// A corner radius of half the height gives fully round ends. Painting and the window region both
// use this path, so they match.
QPainterPath capsulePath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

TimerPillView::TimerPillView(const TimerModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_font(fontFor(TextDesign::rounded, kLabelSize, false))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The weight is set before measuring, so the digit widths are those of the demi-bold face.
    m_font.setWeight(QFont::DemiBold);
    // Every digit takes the widest digit's room, so that the pill keeps its width as time passes.
    const QFontMetricsF metrics(m_font);
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        m_digitWidth = std::max(m_digitWidth, metrics.horizontalAdvance(QChar(digit)));
    // Sized at once so that size(), capsule() and capsuleRegion() are meaningful before any caller
    // sets the geometry.
    resize(sizeHint());
}

double TimerPillView::labelWidth() const
{
    const QFontMetricsF metrics(m_font);
    double width = 0;
    for (const QChar c : m_model.label())
        width += c.isDigit() ? m_digitWidth : metrics.horizontalAdvance(c);
    return width;
}

QSize TimerPillView::sizeHint() const
{
    const double rowHeight = std::max(kIconSize, QFontMetricsF(m_font).height());
    // With the constants, width = 2·(6+14) + 13 + 6 + label = 59 + label, e.g. 109 for a 50-point
    // label; height = 26 + row height. Both are rounded up.
    const double width = 2 * (kMargin + kPaddingX) + kIconSize + kSpacing + labelWidth();
    const double height = 2 * (kMargin + kPaddingY) + rowHeight;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QRectF TimerPillView::capsule() const
{
    // The capsule is inset by kMargin on every side; the margin stays transparent but still
    // belongs to the widget for mouse input.
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QRegion TimerPillView::capsuleRegion() const
{
    // Drawn without antialiasing, so that the region holds exactly the pixels the capsule covers.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillPath(capsulePath(capsule()), Qt::black);
    p.end();
    // Pixels with any alpha become set bits of the mask. The image has the widget's logical size,
    // so the region is in widget points.
    return QRegion(QBitmap::fromImage(image.createAlphaMask()));
}

QString TimerPillView::symbol() const
{
    // Paused takes precedence over the mode symbol.
    if (m_model.paused())
        return QStringLiteral("pause.fill");
    return m_model.mode() == TimerMode::countdown ? QStringLiteral("hourglass") : QStringLiteral("stopwatch");
}

void TimerPillView::drawLabel(QPainter& p, QPointF baselineStart) const
{
    const QFontMetricsF metrics(m_font);
    double x = baselineStart.x();
    for (const QChar c : m_model.label()) {
        const double advance = metrics.horizontalAdvance(c);
        const double cell = c.isDigit() ? m_digitWidth : advance;
        // Each digit is centred in its cell, e.g. advance 9 in an 11-point cell is drawn 1 point
        // in.
        p.drawText(QPointF(x + (cell - advance) / 2, baselineStart.y()), QString(c));
        x += cell;
    }
}

void TimerPillView::paintPill(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = capsule();
    p.fillPath(capsulePath(body), m_model.overtime() ? kOvertimeFill : kFill);
    p.setPen(QPen(kBorder, 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half a point so the 1-point border pen falls inside the capsule on pixel centres.
    p.drawPath(capsulePath(body.adjusted(0.5, 0.5, -0.5, -0.5)));

    const double midY = body.center().y();
    const double x = body.x() + kPaddingX;
    // Rendered at the device pixel ratio so the icon stays sharp on high-density screens.
    const QImage icon = Symbols::image(symbol(), kIconSize, Qt::white, devicePixelRatioF());
    p.drawImage(QRectF(x, midY - kIconSize / 2, kIconSize, kIconSize), icon);

    const QFontMetricsF metrics(m_font);
    p.setFont(m_font);
    p.setPen(Qt::white);
    // Centres the text row vertically: the row's top is midY minus half the font height, and the
    // baseline lies one ascent below that.
    const double baseline = midY - metrics.height() / 2 + metrics.ascent();
    drawLabel(p, QPointF(x + kIconSize + kSpacing, baseline));
}

void TimerPillView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Source mode overwrites whatever was there with transparency; normal blending is restored for
    // the pill itself.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!m_model.paused()) {
        paintPill(p);
        return;
    }
    // The pill fades as one picture: its text must not show the capsule through it.
    const double dpr = devicePixelRatioF();
    // The layer has device-pixel size with its ratio set, so paintPill still works in points and
    // the result is not blurred.
    QImage layer((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    QPainter l(&layer);
    paintPill(l);
    l.end();
    p.setOpacity(kPausedOpacity);
    p.drawImage(QPointF(0, 0), layer);
}

void TimerPillView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // A right press asks for the menu and does not start a click or drag.
        Q_EMIT menuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_moved = false;
    m_downAt = event->globalPosition();
    // Drags are computed from the origin at the press plus the total pointer travel, not step by
    // step, so repeated moves do not accumulate rounding drift.
    m_originAtDown = window()->geometry().topLeft();
}

void TimerPillView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPointF delta = event->globalPosition() - m_downAt;
    if (QLineF(QPointF(), delta).length() > kClickSlop)
        m_moved = true;
    Q_EMIT dragTo(m_originAtDown + delta);
}

void TimerPillView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a matching left press, for example after a right press, does nothing.
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (m_moved)
        Q_EMIT dragEnded();
    else
        Q_EMIT clicked();
}

} // namespace scrivio
