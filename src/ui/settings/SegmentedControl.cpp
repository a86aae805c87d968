/*
 * Draws and drives a row of labelled segments in one box. Each segment is as wide as its label
 * plus 12 on each side, and at least 44. These widths are summed for the size hint and for
 * segmentRect, which every hit test and every paint uses. setCurrentIndex only changes what is
 * drawn. choose is reached by a left click or the arrow keys, and it also emits activated when the
 * index changes.
 */
#include "ui/settings/SegmentedControl.h"

#include "ui/settings/SettingsLook.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace scrivio {

namespace {

constexpr int kHeight = 24;
constexpr int kTextPadding = 12;
constexpr int kMinSegment = 44;
constexpr double kRadius = 6;

} // namespace

SegmentedControl::SegmentedControl(QStringList labels, QWidget* parent) : QWidget(parent), m_labels(std::move(labels))
{
    setFocusPolicy(Qt::StrongFocus);
    // A fixed size policy keeps the control at its size hint inside any layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QList<int> SegmentedControl::segmentWidths() const
{
    QList<int> widths;
    const QFontMetrics metrics(font());
    for (const QString& label : m_labels)
        widths.append(std::max(kMinSegment, metrics.horizontalAdvance(label) + 2 * kTextPadding));
    return widths;
}

QSize SegmentedControl::sizeHint() const
{
    int width = 0;
    for (const int w : segmentWidths())
        width += w;
    // Adds 2 for the one-point border on each side; segments start at x = 1.
    return {width + 2, kHeight};
}

QRect SegmentedControl::segmentRect(int index) const
{
    const QList<int> widths = segmentWidths();
    if (index < 0 || index >= widths.size())
        return {};
    // Example: with widths 64, 44 and 50, segment 2 starts at x = 1 + 64 + 44 = 109, 50 wide,
    // centred vertically in the widget.
    int x = 1;
    for (int i = 0; i < index; ++i)
        x += widths[i];
    return {x, (height() - kHeight) / 2, widths[index], kHeight};
}

void SegmentedControl::setCurrentIndex(int index)
{
    // -1 is accepted and clears the choice; setting the current index again skips the repaint.
    if (index < -1 || index >= m_labels.size() || index == m_current)
        return;
    m_current = index;
    update();
}

void SegmentedControl::choose(int index)
{
    if (index < 0 || index >= m_labels.size())
        return;
    // changed is taken before setCurrentIndex updates m_current, so choosing the current segment
    // again emits nothing.
    const bool changed = index != m_current;
    setCurrentIndex(index);
    if (changed)
        Q_EMIT activated(index);
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press outside every segment, such as on the border, chooses nothing.
    for (int i = 0; i < m_labels.size(); ++i)
        if (segmentRect(i).contains(event->position().toPoint()))
            choose(i);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // Right steps forward in left-to-right layouts and back in right-to-left ones, because the
        // step compares the key with the direction.
        const int step = (event->key() == Qt::Key_Right) == leftToRight ? 1 : -1;
        // Clamped to the first and last segment, so at an end the key changes nothing. With
        // nothing chosen (-1), either arrow chooses segment 0.
        choose(std::clamp(m_current + step, 0, static_cast<int>(m_labels.size()) - 1));
        return;
    }
    QWidget::keyPressEvent(event);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // Offset by half a point so that the one-point outline falls on whole pixels; the box takes
    // the hint's width, not the widget's.
    const QRectF box = QRectF(0.5, (height() - kHeight) / 2.0 + 0.5, sizeHint().width() - 1, kHeight - 1);

    p.setPen(QPen(SettingsLook::primaryAt(pal, 0.16), 1));
    p.setBrush(pal.color(QPalette::Button));
    p.drawRoundedRect(box, kRadius, kRadius);

    // Hairlines between segments, except next to the chosen one.
    p.setPen(QPen(SettingsLook::primaryAt(pal, 0.14), 1));
    for (int i = 1; i < m_labels.size(); ++i) {
        // The chosen segment's fill covers its edges, so the hairlines beside it are skipped.
        if (i == m_current || i - 1 == m_current)
            continue;
        const double x = segmentRect(i).left() + 0.5;
        p.drawLine(QPointF(x, box.top() + 5), QPointF(x, box.bottom() - 5));
    }

    if (m_current >= 0) {
        // The fill is inset 1.5 inside the segment, and its radius shrinks by 1.5 so that it
        // follows the box's curve at the ends.
        const QRectF chosen = QRectF(segmentRect(m_current)).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(pal.color(QPalette::Highlight));
        p.drawRoundedRect(chosen, kRadius - 1.5, kRadius - 1.5);
    }
    // The focus ring is a half-transparent highlight drawn one point outside the box.
    if (hasFocus()) {
        QColor ring = pal.color(QPalette::Highlight);
        ring.setAlphaF(0.5f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(-1, -1, 1, 1), kRadius + 1, kRadius + 1);
    }

    // Labels are drawn last, so they sit on top of the fill.
    for (int i = 0; i < m_labels.size(); ++i) {
        const bool chosen = i == m_current;
        p.setPen(pal.color(chosen ? QPalette::HighlightedText : QPalette::ButtonText));
        p.drawText(segmentRect(i), Qt::AlignCenter, m_labels[i]);
    }
}

} // namespace scrivio
