/*
 * Supplies the toolbar's fixed colours, system-font sizing and painting helpers: opaque,
 * pixel-snapped symbols, rounded fills, colour dots with a rainbow sweep, rings, and the dark body
 * behind the controls. The body is drawn by capsuleImage into a transparent image padded by the
 * shadow's reach on every side, so the whole shadow fits inside it. capsuleReach gives callers
 * that same padding. The bar and pill looks are function-local statics, chosen by the pill flag.
 */
#include "ui/annotate/ToolbarLook.h"

#include "core/Symbols.h"
#include "core/annotate/Renderer.h"

#include <QBrush>
#include <QConicalGradient>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <iterator>

namespace scrivio::ToolbarLook {

namespace {

// The bar's fixed corner radius; a pill uses half its height instead, so its ends are round.
constexpr double kCapsuleRadius = 12;

// Equal red, green and blue at the given level, with a separate alpha.
QColor grey(double level, double alpha)
{
    const auto l = static_cast<float>(level);
    return QColor::fromRgbF(l, l, l, static_cast<float>(alpha));
}

// The dark body behind the controls: the bar's capsule, or the smaller pill.
struct CapsuleLook {
    // The shadow's offset, blur and colour; reach() derives the image padding from the blur and
    // the vertical offset.
    Renderer::Shadow shadow;
    QColor fill;
    QColor edge;

    // How far the shadow spreads past the body: three standard deviations, the offset and a pixel.
    double reach() const { return std::ceil(1.5 * shadow.blur + std::abs(shadow.offset.y()) + 1); }
};

const CapsuleLook& capsuleLook(bool pill)
{
    // The bar's shadow reaches ceil(1.5·8 + 3 + 1) = 16 points past its body, and the pill's
    // ceil(1.5·6 + 2 + 1) = 12.
    static const CapsuleLook bar{{{0, 3}, 8, QColor::fromRgbF(0, 0, 0, 0.35f)}, grey(0.12, 0.95), white(0.09)};
    static const CapsuleLook small{{{0, 2}, 6, QColor::fromRgbF(0, 0, 0, 0.3f)}, grey(0.12, 0.92), white(0.12)};
    return pill ? small : bar;
}

// The rainbow: red, yellow, green, cyan, blue, purple and back to red, clockwise from three o'clock.
QBrush rainbowBrush(QPointF centre)
{
    // Seven stops, with the first colour repeated at the end, so the sweep closes without a seam
    // at three o'clock.
    static const QColor colours[] = {QColor(0xFF, 0x45, 0x3A), QColor(0xFF, 0xD6, 0x0A), QColor(0x30, 0xD1, 0x58),
                                     QColor(0x64, 0xD2, 0xFF), QColor(0x0A, 0x84, 0xFF), QColor(0xBF, 0x5A, 0xF2),
                                     QColor(0xFF, 0x45, 0x3A)};
    // With last = 6, stop i sits at 1 − i/6: red at 1.0, yellow at about 0.83, and red again at 0.
    constexpr int last = static_cast<int>(std::size(colours)) - 1;
    // Qt's conical gradient runs counter-clockwise on screen, so the stops are laid out backwards.
    QConicalGradient gradient(centre, 0);
    for (int i = 0; i <= last; ++i)
        gradient.setColorAt(1.0 - static_cast<double>(i) / last, colours[i]);
    return gradient;
}

} // namespace

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha));
}

QColor accent()
{
    return QColor(0x0A, 0x84, 0xFF);
}

QColor rainbowPreviewColor()
{
    return QColor(0xFF, 0x37, 0x5F);
}

QFont uiFont(int pixelSize, QFont::Weight weight)
{
    // Starts from the platform's general font; only the pixel size and weight are set here.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

double textWidth(const QFont& font, const QString& text)
{
    // Rounded up to whole units, so a box sized from it is at least as wide as the text's advance.
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

double symbolBox(double pointSize)
{
    // A 16-point symbol gets a 20-point box; 13 points gives round(16.25) = 16.
    return std::round(pointSize * 1.25);
}

double densityOf(const QPainter& p)
{
    // The square root of the determinant's magnitude is the mean linear scale: a uniform 2×
    // transform has determinant 4 and gives 2. A degenerate transform falls back to 1, so
    // drawSymbol never divides by zero.
    const double scale = std::sqrt(std::abs(p.deviceTransform().determinant()));
    return scale > 0 ? scale : 1;
}

QRectF centred(const QRectF& frame, double width, double height)
{
    return {frame.center().x() - width / 2, frame.center().y() - height / 2, width, height};
}

void drawSymbol(QPainter& p, const QString& name, double pointSize, const QColor& color, QPointF centre,
                double rotation)
{
    const double box = symbolBox(pointSize);
    const double dpr = densityOf(p);
    QColor opaque = color;
    opaque.setAlphaF(1);
    // The image is requested at the painter's density, so it is rasterised at the device's own
    // resolution.
    const QImage image = Symbols::image(name, box, opaque, dpr);
    if (image.isNull())
        return;
    // On whole device pixels, so that the icon's own pixel grid stays sharp.
    const QPointF device = p.deviceTransform().map(centre - QPointF(box / 2, box / 2));
    // The shift that brings the image's top-left corner onto the nearest device pixel: a device x
    // of 10.4 gives −0.4. The shift is divided by the density below to turn it back into painter
    // units.
    const QPointF snapped(std::round(device.x()) - device.x(), std::round(device.y()) - device.y());
    p.save();
    // The colour's alpha multiplies whatever opacity the painter already has.
    p.setOpacity(p.opacity() * color.alphaF());
    p.translate(centre + snapped / dpr);
    p.rotate(rotation);
    p.drawImage(QRectF(-box / 2, -box / 2, box, box), image);
    p.restore();
}

void fillRounded(QPainter& p, const QRectF& rect, const QColor& color, double radius)
{
    // A fully transparent colour draws nothing, so the path is not built.
    if (color.alpha() == 0)
        return;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    p.fillPath(path, color);
}

void drawColorDot(QPainter& p, QPointF centre, double size, bool rainbow, const QColor& color)
{
    const double r = size / 2;
    p.save();
    if (rainbow) {
        p.setPen(Qt::NoPen);
        p.setBrush(rainbowBrush(centre));
        p.drawEllipse(centre, r, r);
    } else {
        // Plain colours get a 1-pixel half-white outline; the rainbow dot is drawn without a pen.
        p.setPen(QPen(white(0.5), 1));
        p.setBrush(color);
        p.drawEllipse(centre, r, r);
    }
    p.restore();
}

void drawRing(QPainter& p, QPointF centre, double radius, double width)
{
    p.save();
    p.setPen(QPen(Qt::white, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

QPainterPath capsulePath(const QRectF& capsule, bool pill)
{
    // Half the height as radius makes both ends of the pill full semicircles.
    const double radius = pill ? capsule.height() / 2 : kCapsuleRadius;
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    return path;
}

double capsuleReach(bool pill)
{
    return capsuleLook(pill).reach();
}

QImage capsuleImage(QSizeF body, bool pill, double devicePixelRatio)
{
    const CapsuleLook& look = capsuleLook(pill);
    const double reach = look.reach();
    // The body plus the reach on every side, in device pixels. A 200×40 bar at 2× becomes
    // (232×72)·2 = 464×144 pixels.
    const QSize pixels = ((body + QSizeF(2 * reach, 2 * reach)) * devicePixelRatio).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // Starts fully transparent, so only the shadow and the body cover the padding.
    image.fill(Qt::transparent);
    {
        // The painter lives in this block, so it has finished with the image before the image is
        // returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(QPointF(reach, reach), body);
        const QPainterPath path = capsulePath(box, pill);
        // The bounds given for the shadow cover the whole image, body plus reach.
        Renderer::drawWithShadow(p, box.adjusted(-reach, -reach, reach, reach), look.shadow,
                                 [&](QPainter& q) { q.fillPath(path, look.fill); });
        // Stroked after the fill, on a path inset by half a pixel, so the 1-pixel edge falls
        // inside the body instead of straddling its border.
        p.strokePath(capsulePath(box.adjusted(0.5, 0.5, -0.5, -0.5), pill), QPen(look.edge, 1));
    }
    return image;
}

} // namespace scrivio::ToolbarLook
