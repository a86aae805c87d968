#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The toolbar's colours, fonts and drawing primitives, shared by the controls' content and the view that
// paints the capsule behind them.
namespace scrivio::ToolbarLook {

// The corner radius of a control's rounded fill.
inline constexpr double kCorner = 7;
inline constexpr double kDisabledOpacity = 0.35;
inline constexpr double kPressedOpacity = 0.6;

QColor white(double alpha);
// The one accent of the bar. Fixed rather than the desktop palette's highlight, so that the bar reads
// the same on any colour scheme (a pale highlight would wash out white symbols).
QColor accent();
// What a style chip's "Aa" is drawn in while the colour keeps changing in rainbow mode.
QColor rainbowPreviewColor();

QFont uiFont(int pixelSize, QFont::Weight weight);
double textWidth(const QFont& font, const QString& text);
// A symbol of a given point size is drawn on a square a quarter larger: symbols are sized like the
// letters of that size, and their ink stands taller than a letter's x-height.
double symbolBox(double pointSize);
// The painter's own scale, not its device's: a view rendered into a denser image (the previews) paints
// through a painter of the view's density.
double densityOf(const QPainter& p);
QRectF centred(const QRectF& frame, double width, double height);

// Symbols are recoloured opaque (a translucent colour would blend with the icon's own ink instead of
// replacing it); their translucency comes from the painter.
void drawSymbol(QPainter& p, const QString& name, double pointSize, const QColor& color, QPointF centre,
                double rotation = 0);
void fillRounded(QPainter& p, const QRectF& rect, const QColor& color, double radius = kCorner);
void drawColorDot(QPainter& p, QPointF centre, double size, bool rainbow, const QColor& color);
void drawRing(QPainter& p, QPointF centre, double radius, double width);

// The outline of the dark body behind the controls: the bar's capsule, or the smaller pill with round
// ends.
QPainterPath capsulePath(const QRectF& capsule, bool pill);
// How far the body's shadow spreads past it on every side, in points.
double capsuleReach(bool pill);
// The body of this size with its shadow and edge, drawn capsuleReach() in from the image's edges.
QImage capsuleImage(QSizeF body, bool pill, double devicePixelRatio);

} // namespace scrivio::ToolbarLook
