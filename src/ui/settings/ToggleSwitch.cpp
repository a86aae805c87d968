/*
 * Paints a checkable 38 by 22 switch centred in the widget: a pill-shaped track, a focus ring just
 * outside it and a white round knob at the left when off and the right when on. The track uses the
 * highlight colour when checked and a faint primary tint otherwise, at half its alpha when
 * disabled.
 */
#include "ui/settings/ToggleSwitch.h"

#include "ui/settings/SettingsLook.h"

#include <QPainter>

namespace scrivio {

namespace {

constexpr QSize kSize(38, 22);
constexpr double kKnobInset = 2;

} // namespace

ToggleSwitch::ToggleSwitch(const QString& accessibleName, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return kSize;
}

bool ToggleSwitch::hitButton(const QPoint& pos) const
{
    // A press anywhere in the widget's rectangle counts, including any margin around the centred
    // track.
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QRectF track = QRectF(QPointF(0, 0), QSizeF(kSize))
                             .translated((width() - kSize.width()) / 2.0, (height() - kSize.height()) / 2.0);
    // Half the height as the radius makes both ends of the track full semicircles.
    const double radius = track.height() / 2;
    QColor fill = isChecked() ? pal.color(QPalette::Highlight) : SettingsLook::primaryAt(pal, 0.18);
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);

    if (hasFocus()) {
        QColor ring = pal.color(QPalette::Highlight);
        ring.setAlphaF(0.5f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }

    // The knob is 22 − 4 = 18 points; when on, a track at 0 to 38 puts it at 38 − 2 − 18 = 18, so
    // it spans 18 to 36 with 2 points spare at each side.
    const double knob = track.height() - 2 * kKnobInset;
    const double x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    const QRectF knobRect(x, track.top() + kKnobInset, knob, knob);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(isDown() ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white));
    p.drawEllipse(knobRect);
}

} // namespace scrivio
