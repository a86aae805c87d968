/*
 * Derives the settings window's colours and fonts from a palette and a base font. Dark is decided
 * from the luminance of the window colour. Most colours are either the text colour at an opacity
 * or a blend between the window and text colours. The fonts scale the base size and some also set
 * a weight.
 */
#include "ui/settings/SettingsLook.h"

#include "core/Color.h"

namespace scrivio::SettingsLook {

namespace {

// Blends each channel linearly: t = 0 gives a and 1 gives b. The result is always opaque, whatever
// alpha a and b have.
QColor mix(const QColor& a, const QColor& b, double t)
{
    const auto blend = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(static_cast<float>(blend(a.redF(), b.redF())),
                            static_cast<float>(blend(a.greenF(), b.greenF())),
                            static_cast<float>(blend(a.blueF(), b.blueF())));
}

QFont scaled(const QFont& base, double factor)
{
    QFont font = base;
    // Scales whichever size the font is set in, points or pixels; a font with neither is returned
    // unchanged. Example: 12 pt at 0.88 gives 10.56 pt, and 14 px gives qRound(12.32) = 12 px.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * factor);
    else if (base.pixelSize() > 0)
        font.setPixelSize(qRound(base.pixelSize() * factor));
    return font;
}

} // namespace

bool isDark(const QPalette& palette)
{
    return luminance(palette.color(QPalette::Window)) < 0.5;
}

QColor card(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    // Light themes lift the rows on the base colour; dark themes' base is darker than the window,
    // so the card is a shade lighter than the window instead.
    if (!isDark(palette))
        return palette.color(QPalette::Base);
    return mix(window, palette.color(QPalette::WindowText), 0.06);
}

QColor cardBorder(const QPalette& palette)
{
    // Dark themes take the text colour a little more opaque than light ones, 0.10 against 0.09.
    return primaryAt(palette, isDark(palette) ? 0.10 : 0.09);
}

QColor separator(const QPalette& palette)
{
    return primaryAt(palette, isDark(palette) ? 0.10 : 0.08);
}

QColor sidebar(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    // A dark sidebar is 18% of the way towards black; a light one is 3.5% of the way towards the
    // text colour.
    return isDark(palette) ? mix(window, Qt::black, 0.18) : mix(window, palette.color(QPalette::WindowText), 0.035);
}

QColor secondaryText(const QPalette& palette)
{
    // 62% of the way from the window colour to the text colour, so it reads dimmer than the main
    // text in either theme.
    return mix(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.62);
}

QColor warning(const QPalette& palette)
{
    return isDark(palette) ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xC9, 0x6A, 0x00);
}

QColor success(const QPalette& palette)
{
    return isDark(palette) ? QColor(0x30, 0xD1, 0x58) : QColor(0x1E, 0x9E, 0x3F);
}

QColor primaryAt(const QPalette& palette, double alpha)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QFont captionFont(const QFont& base)
{
    return scaled(base, 0.88);
}

QFont sectionHeaderFont(const QFont& base)
{
    QFont font = scaled(base, 0.92);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont pageTitleFont(const QFont& base)
{
    QFont font = scaled(base, 1.55);
    font.setWeight(QFont::Bold);
    return font;
}

QFont headlineFont(const QFont& base)
{
    QFont font = scaled(base, 1.1);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace scrivio::SettingsLook
