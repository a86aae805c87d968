/*
 * Draws a keyboard key as a small rounded cap with its text centred. The cap uses a smaller,
 * medium-weight font and is sized to fit its text. KeyHint builds a form row whose controls are
 * one cap per key, placed in the order the keys are given.
 */
#include "ui/settings/KeyCap.h"

#include "ui/settings/SettingsLook.h"

#include <QPainter>

#include <algorithm>

namespace scrivio {

namespace {

constexpr int kPaddingX = 6;
constexpr QSize kMinimum(22, 20);
constexpr double kRadius = 5;
// The cap's text against the desktop's body text: 11 to 13.
constexpr double kTextScale = 11.0 / 13.0;

} // namespace

KeyCap::KeyCap(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    QFont capFont = font();
    // A font sized in pixels reports a pointSizeF of −1 and is left at its size. A 13 pt font
    // becomes 11 pt.
    if (capFont.pointSizeF() > 0)
        capFont.setPointSizeF(capFont.pointSizeF() * kTextScale);
    capFont.setWeight(QFont::Medium);
    setFont(capFont);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize KeyCap::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Width is the text's advance plus 6 on each side, never under 22; height is the text height
    // plus 4, never under 20. A 30 px label gives 42 × max(20, h + 4).
    return {std::max(kMinimum.width(), metrics.horizontalAdvance(m_text) + 2 * kPaddingX),
            std::max(kMinimum.height(), metrics.height() + 4)};
}

void KeyCap::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px border crisp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(SettingsLook::primaryAt(palette(), 0.12), 1));
    p.setBrush(SettingsLook::primaryAt(palette(), 0.08));
    p.drawRoundedRect(box, kRadius, kRadius);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

KeyHint::KeyHint(const QString& text, const QStringList& keys, QWidget* parent) : FormRow(text, {}, parent)
{
    // Caps are spaced 4 apart, and the first one gets no spacing in front of it.
    for (const QString& key : keys)
        addControl(new KeyCap(key, this), 4);
}

} // namespace scrivio
