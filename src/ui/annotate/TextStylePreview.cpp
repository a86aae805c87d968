#include "ui/annotate/TextStylePreview.h"

#include "core/annotate/AnnotationItem.h"
#include "core/annotate/Renderer.h"

#include <QCache>
#include <QPainter>

#include <cmath>

namespace scrivio {

namespace {

constexpr double kFontSize = 12;
// The room a background style (label, subtitle) takes around the text: its padding at this size.
constexpr double kBackgroundX = 0.34 * kFontSize;
constexpr double kBackgroundY = 0.14 * kFontSize;

} // namespace

QImage TextStylePreview::image(double devicePixelRatio) const
{
    // Every chip of the toolbar asks on every repaint; a shadowed style costs a blur each time.
    static QCache<QString, QImage> made(64);
    const QString key =
        rawValue(style) + u'|' + QString::number(color.rgba(), 16) + u'|' + QString::number(devicePixelRatio);
    if (const QImage* known = made.object(key))
        return *known;

    AnnotationItem item;
    item.kind = ItemKind::text;
    item.text = QStringLiteral("Aa");
    item.fontSize = kFontSize;
    item.bold = true;
    item.textDesign = TextDesign::system;
    item.textStyle = style;
    item.color = color;
    item.width = 2;
    item.points = {QPointF(0, 0)};

    QRectF box = item.textRect();
    if (hasBackground(style))
        box.adjust(-kBackgroundX, -kBackgroundY, kBackgroundX, kBackgroundY);
    // The renderer draws y-up: the preview's centre, counted from its bottom-left corner.
    item.points = {QPointF(size.width() / 2, size.height() / 2) - box.center()};

    QImage picture((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    if (!p.isActive())
        return picture;
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, size.height());
    p.scale(1, -1);
    Renderer::draw(p, item, false);
    p.end();
    made.insert(key, new QImage(picture));
    return picture;
}

void TextStylePreview::draw(QPainter& p, QPointF topLeft) const
{
    if (!p.isActive())
        return;
    // The painter's own scale, not its device's: a widget rendered into a denser image reports the
    // widget's density.
    const double density = std::sqrt(std::abs(p.deviceTransform().determinant()));
    p.drawImage(QRectF(topLeft, size), image(density > 0 ? density : 1));
}

} // namespace scrivio
