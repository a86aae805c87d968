/*
 * Paints a selectable tile for one text style: a dark rounded box with a border, the style's
 * preview centred in it and the style's name below. setPreviewColor and setSelected repaint only
 * when the value actually changes. The selected tile gets a 2-point highlight border; an
 * unselected one has a faint 1-point border and, while focused, a half-transparent highlight ring.
 */
#include "ui/settings/TextStyleTile.h"

#include "ui/annotate/TextStylePreview.h"
#include "ui/settings/SettingsLook.h"

#include <QPainter>

#include <algorithm>

namespace scrivio {

namespace {

constexpr QSize kBox(48, 32);
constexpr int kSpacing = 5;
constexpr double kRadius = 7;
// The box is a dark grey in both themes, so the light and the dark styles read alike on it.
const QColor kBoxFill = QColor::fromRgbF(0.32f, 0.32f, 0.32f);

} // namespace

TextStyleTile::TextStyleTile(TextStyle style, QWidget* parent) : QAbstractButton(parent), m_style(style)
{
    setFont(SettingsLook::captionFont(font()));
    setAccessibleName(textStyleName(style));
    setText(textStyleName(style));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextStyleTile::setPreviewColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TextStyleTile::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize TextStyleTile::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width is the wider of the box and the label, plus 2; the height is the box, the spacing
    // and one text line. A 40-point label with 14-point lines gives 50 by 51.
    return {std::max(kBox.width(), metrics.horizontalAdvance(text())) + 2, kBox.height() + kSpacing + metrics.height()};
}

void TextStyleTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QRectF box(QPointF((width() - kBox.width()) / 2.0, 0), QSizeF(kBox));
    const double line = m_selected ? 2 : 1;
    const QColor border = m_selected ? pal.color(QPalette::Highlight) : SettingsLook::primaryAt(pal, 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(kBoxFill);
    p.drawRoundedRect(box, kRadius, kRadius);
    // The border lies inside the box's edge.
    p.setPen(QPen(border, line));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so insetting by half its width keeps the whole stroke inside
    // the box, and the radius shrinks by the same amount to stay concentric; a selected tile has a
    // line of 2, an inset of 1 and a radius of 6.
    const double inset = line / 2;
    p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), kRadius - inset, kRadius - inset);
    if (hasFocus() && !m_selected) {
        QColor ring = pal.color(QPalette::Highlight);
        ring.setAlphaF(0.5f);
        p.setPen(QPen(ring, 1.5));
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), kRadius, kRadius);
    }

    const TextStylePreview preview{m_style, m_color};
    // Offsetting by half the preview's fixed size puts the preview's centre on the box's centre.
    preview.draw(p, box.center() - QPointF(TextStylePreview::size.width(), TextStylePreview::size.height()) / 2);

    // While pressed, the name is drawn in the placeholder colour to show the press.
    p.setPen(pal.color(isDown() ? QPalette::PlaceholderText : QPalette::WindowText));
    const QRectF label(0, box.bottom() + kSpacing, width(), height() - box.bottom() - kSpacing);
    p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, text());
}

} // namespace scrivio
