/*
 * Paints a focusable, fixed-size button that is only a symbol image, centred at 15 points. The
 * tint is the window text colour while pressed or hovered and the secondary text colour otherwise;
 * WA_Hover makes the widget repaint when the mouse enters or leaves, so the tint follows it.
 * Keyboard focus draws a rounded highlight ring just inside the edge.
 */
#include "ui/settings/SymbolButton.h"

#include "core/Symbols.h"
#include "ui/settings/SettingsLook.h"

#include <QPainter>

#include <cmath>

namespace scrivio {

namespace {

constexpr double kSymbolSize = 15;

} // namespace

SymbolButton::SymbolButton(const QString& symbol, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not take the focus from elsewhere.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A transform scaling by 2 on both axes has determinant 4, whose square root gives a density
    // of 2.
    const double density = std::sqrt(std::abs(p.deviceTransform().determinant()));
    const QColor tint =
        isDown() || underMouse() ? palette().color(QPalette::WindowText) : SettingsLook::secondaryText(palette());
    const QImage picture = Symbols::image(m_symbol, kSymbolSize, tint, density > 0 ? density : 1);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF((width() - kSymbolSize) / 2, (height() - kSymbolSize) / 2, kSymbolSize, kSymbolSize), picture);
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
}

} // namespace scrivio
