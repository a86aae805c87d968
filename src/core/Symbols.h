#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

// The program names its pictograms ("scribble", "eye.slash", "1.circle", ...); this one table turns each
// name into an icon of the Breeze theme, or into a glyph drawn here when Breeze has nothing that fits.
// Every view asks here, so a symbol looks the same on the toolbar, in menus and on the canvas.
namespace scrivio::Symbols {

// Every name the table knows.
QStringList names();

// True when the name is known and a picture can be made for it.
bool has(const QString& name);

// The symbol as a square picture of pointSize points at the given density, every pixel in color (the
// icon's own shading survives only as alpha). A null image for an unknown name.
QImage image(const QString& name, double pointSize, const QColor& color, double devicePixelRatio = 1);

} // namespace scrivio::Symbols
