/*
 * Draws one symbol image centred in the widget at a fixed point size, taking its colour from the
 * tint function with the current palette on every paint. The size hint is the point size rounded
 * up, so 15.5 gives 16 by 16, and the fixed size policy keeps layouts at that size.
 */
#include "ui/settings/SymbolView.h"

#include "core/Symbols.h"

#include <QPainter>

#include <cmath>

namespace scrivio {

SymbolView::SymbolView(const QString& symbol, double pointSize, Tint tint, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_pointSize(pointSize), m_tint(tint)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolView::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_pointSize));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The painter's own scale: a view rendered into a denser picture reports the widget's density.
    const double density = std::sqrt(std::abs(p.deviceTransform().determinant()));
    // A degenerate transform gives a density of zero, which falls back to 1 so an image is still
    // requested at a usable scale.
    const QImage picture = Symbols::image(m_symbol, m_pointSize, m_tint(palette()), density > 0 ? density : 1);
    // A null picture, such as for a symbol that could not be drawn, leaves the widget blank rather
    // than drawing an empty image.
    if (picture.isNull())
        return;
    const QRectF target((width() - m_pointSize) / 2, (height() - m_pointSize) / 2, m_pointSize, m_pointSize);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture);
}

} // namespace scrivio
