/*
 * Paints one settings page's icon. A rounded square is filled top to bottom with a gradient from a
 * lighter to a slightly darker shade of the page tint. The page's symbol is then rendered in white
 * at 13 points and centred on it.
 */
#include "ui/settings/SettingsIcon.h"

#include "core/Symbols.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace scrivio::SettingsIcon {

namespace {

constexpr double kRadius = 5;
constexpr double kSymbolSize = 13;

} // namespace

void paint(QPainter& p, const QRectF& square, SettingsPage page)
{
    // save and restore leave the caller's painter state as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = SettingsPages::tint(page);
    QLinearGradient fill(square.topLeft(), square.bottomLeft());
    fill.setColorAt(0, tint.lighter(118));
    fill.setColorAt(1, tint.darker(106));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(square, kRadius, kRadius);

    // The square root of the transform's determinant is the scale the painter draws at. Example: a
    // 2× device scale gives determinant 4 and density 2, so the symbol is rendered for that scale
    // and stays sharp. A zero determinant falls back to 1.
    const double density = std::sqrt(std::abs(p.deviceTransform().determinant()));
    const QImage symbol =
        Symbols::image(SettingsPages::symbol(page), kSymbolSize, Qt::white, density > 0 ? density : 1);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(square.center() - QPointF(kSymbolSize, kSymbolSize) / 2, QSizeF(kSymbolSize, kSymbolSize));
    p.drawImage(target, symbol);
    p.restore();
}

} // namespace scrivio::SettingsIcon
