/*
 * Turns a symbol name into a square, single-colour picture. find() looks the name up in kTable,
 * whose entries give either a theme icon name or a glyph function. image() draws the icon when
 * iconFor() finds one and the glyph otherwise, then paints the colour over everything drawn and
 * caches the result. The icon lookup goes through ensureTheme(), which runs once per process and
 * may change Qt's global theme search paths and theme name. iconFile() remembers each search
 * result, misses included, in a static hash. The glyph helpers draw in black, and several rely on
 * the pen an earlier helper left set.
 */
#include "core/Symbols.h"

#include <QCache>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QStringView>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace scrivio::Symbols {

namespace {

// Glyphs draw in a 16 x 16 box, y down, in black; the colour is laid over them afterwards.
using Glyph = void (*)(QPainter&);

constexpr QPointF kCentre(8, 8);
constexpr double kRing = 6.5;

// Sets a round-capped black stroke and clears the brush, so shapes drawn afterwards are outlines
// only. The pen stays set for whatever the caller draws next.
void outlinePen(QPainter& p, double width = 1.5)
{
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void ring(QPainter& p)
{
    outlinePen(p);
    p.drawEllipse(kCentre, kRing, kRing);
}

// After ring(), a narrower 1.4 pen draws the digit: a flag from (6.2, 5.8) up to the stem top at
// (8.5, 4.4), the stem down to y 11.6, and a foot from x 6.4 to 10.6 along the base.
void numberOneInCircle(QPainter& p)
{
    ring(p);
    QPainterPath one;
    one.moveTo(6.2, 5.8);
    one.lineTo(8.5, 4.4);
    one.lineTo(8.5, 11.6);
    one.moveTo(6.4, 11.6);
    one.lineTo(10.6, 11.6);
    outlinePen(p, 1.4);
    p.drawPath(one);
}

// A filled dot of radius 3 inside the ring; the pen is cleared so the dot gets no outline.
void dotInRing(QPainter& p)
{
    ring(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(kCentre, 3.0, 3.0);
}

void diamond(QPainter& p)
{
    outlinePen(p);
    // Each corner sits 1.5 from its edge, matching the extent of the ring.
    const QPointF corners[] = {{8, 1.5}, {14.5, 8}, {8, 14.5}, {1.5, 8}};
    p.drawPolygon(corners, 4);
}

// The tick uses the 1.5 pen that ring() left set, so no pen is set here.
void checkInCircle(QPainter& p)
{
    ring(p);
    const QPointF tick[] = {{4.9, 8.3}, {7.1, 10.5}, {11.2, 5.7}};
    p.drawPolyline(tick, 3);
}

void pencilInCircle(QPainter& p)
{
    ring(p);
    QPainterPath pencil;
    pencil.moveTo(4.6, 11.4);
    pencil.lineTo(5.3, 9.1);
    pencil.lineTo(9.9, 4.5);
    pencil.lineTo(11.5, 6.1);
    pencil.lineTo(6.9, 10.7);
    pencil.closeSubpath();
    // The pencil outline takes a thinner 1.2 pen than the ring around it.
    outlinePen(p, 1.2);
    p.drawPath(pencil);
}

void warningTriangle(QPainter& p)
{
    outlinePen(p);
    // An outlined triangle with its base at y 13.5, then the exclamation stroke from y 6.4 to 9.6,
    // and its dot at y 11.7 filled with no pen.
    const QPointF corners[] = {{8, 2}, {14.5, 13.5}, {1.5, 13.5}};
    p.drawPolygon(corners, 3);
    p.drawLine(QPointF(8, 6.4), QPointF(8, 9.6));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8, 11.7), 0.9, 0.9);
}

// A lens centred at (6.8, 6.8), a thicker 2.2 handle towards the lower right, and a horizontal bar
// across the lens. That bar alone is why kTable uses it as the zoom-out glyph.
void magnifier(QPainter& p)
{
    outlinePen(p);
    p.drawEllipse(QPointF(6.8, 6.8), 4.8, 4.8);
    outlinePen(p, 2.2);
    p.drawLine(QPointF(10.4, 10.4), QPointF(14.2, 14.2));
    outlinePen(p, 1.4);
    p.drawLine(QPointF(4.6, 6.8), QPointF(9.0, 6.8));
}

void zoomIn(QPainter& p)
{
    magnifier(p);
    // Uses the 1.4 pen that magnifier() left set, adding the vertical bar that turns its minus
    // into a plus.
    p.drawLine(QPointF(6.8, 4.6), QPointF(6.8, 9.0));
}

void infoInCircle(QPainter& p)
{
    ring(p);
    outlinePen(p, 1.6);
    // The stem runs from y 7.4 down to 11.4 with the dot above it at y 5, since y grows downwards
    // in the glyph box.
    p.drawLine(QPointF(8, 7.4), QPointF(8, 11.4));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8, 5.0), 1.0, 1.0);
}

void pointerWithRays(QPainter& p)
{
    const QPointF arrow[] = {{6, 5}, {6, 15}, {8.4, 12.6}, {10.2, 16}, {11.8, 15.2}, {10.1, 11.9}, {13.4, 11.9}};
    // The arrow polygon is both filled and stroked with a thin 0.8 round-joined pen, which rounds
    // its corners. Its tip is at (6, 5), and the four short rays near it are plain strokes.
    p.setPen(QPen(Qt::black, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow, 7);
    outlinePen(p, 1.3);
    p.drawLine(QPointF(6, 0.8), QPointF(6, 2.6));
    p.drawLine(QPointF(1.4, 2.6), QPointF(2.8, 4.0));
    p.drawLine(QPointF(10.6, 2.6), QPointF(9.2, 4.0));
    p.drawLine(QPointF(0.6, 7.4), QPointF(2.6, 7.4));
}

void filledSquare(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(2, 2, 12, 12), 2, 2);
}

void filledRectangle(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(1, 3.5, 14, 9), 1.8, 1.8);
}

void insetFilledRectangle(QPainter& p)
{
    outlinePen(p, 1.3);
    p.drawRoundedRect(QRectF(1.2, 3.2, 13.6, 9.6), 1.8, 1.8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The filled block is inset by 2.4 on every side of the frame: 3.6 - 1.2 across and 5.6 - 3.2
    // down.
    p.drawRoundedRect(QRectF(3.6, 5.6, 8.8, 4.8), 0.8, 0.8);
}

void threeLines(QPainter& p)
{
    outlinePen(p, 1.6);
    for (const double y : {4.0, 8.0, 12.0})
        p.drawLine(QPointF(2.5, y), QPointF(13.5, y));
}

void circleInCircle(QPainter& p)
{
    ring(p);
    // The inner circle uses the pen ring() left set.
    p.drawEllipse(kCentre, 3.2, 3.2);
}

void viewfinder(QPainter& p)
{
    outlinePen(p, 1.4);
    // Draws four corner brackets with arms 4 long at the corners of the square from 1.5 to 14.5,
    // plus a filled dot of radius 2.6 in the middle. Each std::array is a temporary that lives
    // until its drawPolyline call has returned.
    const double a = 1.5, b = 14.5, l = 4;
    p.drawPolyline(std::array<QPointF, 3>{QPointF(a, a + l), QPointF(a, a), QPointF(a + l, a)}.data(), 3);
    p.drawPolyline(std::array<QPointF, 3>{QPointF(b - l, a), QPointF(b, a), QPointF(b, a + l)}.data(), 3);
    p.drawPolyline(std::array<QPointF, 3>{QPointF(b, b - l), QPointF(b, b), QPointF(b - l, b)}.data(), 3);
    p.drawPolyline(std::array<QPointF, 3>{QPointF(a + l, b), QPointF(a, b), QPointF(a, b - l)}.data(), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(kCentre, 2.6, 2.6);
}

void pointerClicking(QPainter& p)
{
    // pointerWithRays() with one more short stroke added at the upper right.
    pointerWithRays(p);
    outlinePen(p, 1.3);
    p.drawLine(QPointF(13.5, 5.5), QPointF(15.2, 4.6));
}

void hourglass(QPainter& p)
{
    // Bars run across the top and bottom at y 1.8 and 14.2. Each side is two cubic curves that
    // pinch in to x 7.2 and 8.8 at the waist, y 8.
    outlinePen(p, 1.4);
    p.drawLine(QPointF(3.5, 1.8), QPointF(12.5, 1.8));
    p.drawLine(QPointF(3.5, 14.2), QPointF(12.5, 14.2));
    QPainterPath glass;
    glass.moveTo(4.6, 1.8);
    glass.cubicTo(4.6, 6.0, 7.2, 6.8, 7.2, 8);
    glass.cubicTo(7.2, 9.2, 4.6, 10.0, 4.6, 14.2);
    glass.moveTo(11.4, 1.8);
    glass.cubicTo(11.4, 6.0, 8.8, 6.8, 8.8, 8);
    glass.cubicTo(8.8, 9.2, 11.4, 10.0, 11.4, 14.2);
    outlinePen(p, 1.2);
    p.drawPath(glass);
    // The sand: what is left above and what has run through.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPointF top[] = {{5.8, 4.6}, {10.2, 4.6}, {8, 7.2}};
    p.drawPolygon(top, 3);
    const QPointF bottom[] = {{8, 11.0}, {10.6, 13.4}, {5.4, 13.4}};
    p.drawPolygon(bottom, 3);
}

void twoDots(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(4.5, 8), 2.9, 2.9);
    p.drawEllipse(QPointF(11.5, 8), 2.9, 2.9);
}

void minusSign(QPainter& p)
{
    outlinePen(p, 1.6);
    p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
}

void plusSign(QPainter& p)
{
    minusSign(p);
    // Uses the 1.6 pen that minusSign() leaves set, so the vertical bar matches the horizontal one
    // in width and in length (2.5 to 13.5).
    p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
}

void threeDots(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Dots of radius 1.6 at x 2.6, 8 and 13.4, so the outer ones reach 1.0 and 15.0.
    for (const double x : {2.6, 8.0, 13.4})
        p.drawEllipse(QPointF(x, 8), 1.6, 1.6);
}

void shorteningLines(QPainter& p)
{
    // Three bars centred on x 8, shrinking from 12.4 to 7.6 to 3.2 long.
    outlinePen(p, 1.6);
    p.drawLine(QPointF(1.8, 4), QPointF(14.2, 4));
    p.drawLine(QPointF(4.2, 8), QPointF(11.8, 8));
    p.drawLine(QPointF(6.4, 12), QPointF(9.6, 12));
}

// An arrow reaching a bar; towardsTop picks the arrow up to a bar at the top.
void arrowToBar(QPainter& p, bool towardsTop)
{
    // save() and restore() keep the mirroring below from leaking into the caller's painter.
    p.save();
    if (!towardsTop) {
        // Maps y to 16 - y, so the bar drawn at y 2 lands at y 14 and the arrow then points down
        // to it.
        p.translate(0, 16);
        p.scale(1, -1);
    }
    outlinePen(p, 1.6);
    p.drawLine(QPointF(2.5, 2), QPointF(13.5, 2));
    // The shaft runs from y 14.5 up to 5.5, just under the head's tip at 5.4.
    p.drawLine(QPointF(8, 14.5), QPointF(8, 5.5));
    const QPointF head[] = {{3.8, 9.6}, {8, 5.4}, {12.2, 9.6}};
    p.drawPolyline(head, 3);
    p.restore();
}

void arrowUpToBar(QPainter& p)
{
    arrowToBar(p, true);
}

void arrowDownToBar(QPainter& p)
{
    arrowToBar(p, false);
}

void questionInCircle(QPainter& p)
{
    ring(p);
    QPainterPath hook;
    const QRectF bend(5.8, 3.9, 4.4, 4.4);
    // Qt measures arc angles from three o'clock, positive counter-clockwise on screen. The bend's
    // circle has centre (8, 6.1) and radius 2.2. Starting at 160 degrees on its upper left, the
    // -250 sweep runs clockwise over the top and ends at -90 degrees, the bottom point (8, 8.3).
    // From there the stem drops to y 9.4.
    hook.arcMoveTo(bend, 160);
    hook.arcTo(bend, 160, -250);
    hook.lineTo(8, 9.4);
    outlinePen(p, 1.5);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8, 11.5), 1.0, 1.0);
}

// Cuts a shape out of what is drawn already: the fill variants show their mark as a hole.
void cutOut(QPainter& p, const std::function<void(QPainter&)>& shape)
{
    p.save();
    // Clear mode makes every pixel the shape covers fully transparent, whatever the shape's pen or
    // brush colour is. The later SourceAtop fill in image() leaves those pixels transparent, so
    // the mark shows as a hole.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    shape(p);
    p.restore();
}

void disc(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Radius 7.5 about (8, 8) spans 0.5 to 15.5, nearly the whole box, giving the cut-outs a solid
    // base.
    p.drawEllipse(kCentre, 7.5, 7.5);
}

void checkInDisc(QPainter& p)
{
    disc(p);
    cutOut(p, [](QPainter& q) {
        q.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        q.setBrush(Qt::NoBrush);
        const QPointF tick[] = {{4.7, 8.3}, {7.0, 10.6}, {11.4, 5.6}};
        q.drawPolyline(tick, 3);
    });
}

void crossInDisc(QPainter& p)
{
    disc(p);
    cutOut(p, [](QPainter& q) {
        q.setPen(QPen(Qt::black, 1.7, Qt::SolidLine, Qt::RoundCap));
        q.drawLine(QPointF(5.4, 5.4), QPointF(10.6, 10.6));
        q.drawLine(QPointF(10.6, 5.4), QPointF(5.4, 10.6));
    });
}

void filledWarningTriangle(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(8, 1.2);
    triangle.lineTo(15.2, 14.2);
    triangle.lineTo(0.8, 14.2);
    triangle.closeSubpath();
    // Stroking the filled triangle with a 1.2 round-joined pen rounds its three corners.
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPath(triangle);
    cutOut(p, [](QPainter& q) {
        q.setPen(QPen(Qt::black, 1.7, Qt::SolidLine, Qt::RoundCap));
        q.drawLine(QPointF(8, 5.6), QPointF(8, 9.4));
        q.setPen(Qt::NoPen);
        q.setBrush(Qt::black);
        q.drawEllipse(QPointF(8, 11.8), 1.0, 1.0);
    });
}

void filledFolder(QPainter& p)
{
    QPainterPath folder;
    // One closed path. The tab runs along y 2.4 from x 2.2 to 6.2, then steps down to the body's
    // top at y 4.2 by x 7.8. Quadratic curves round the corners with radius 1.2.
    folder.moveTo(1, 3.6);
    folder.quadTo(1, 2.4, 2.2, 2.4);
    folder.lineTo(6.2, 2.4);
    folder.lineTo(7.8, 4.2);
    folder.lineTo(13.8, 4.2);
    folder.quadTo(15, 4.2, 15, 5.4);
    folder.lineTo(15, 12.6);
    folder.quadTo(15, 13.8, 13.8, 13.8);
    folder.lineTo(2.2, 13.8);
    folder.quadTo(1, 13.8, 1, 12.6);
    folder.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(folder);
}

// A window with its menu bar along the top.
void windowWithMenuBar(QPainter& p)
{
    outlinePen(p, 1.4);
    p.drawRoundedRect(QRectF(1.2, 2.2, 13.6, 11.6), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // A solid band from y 2.6 to 5.8, just inside the frame's top edge.
    p.drawRect(QRectF(1.2, 2.6, 13.6, 3.2));
}

void rectangleOnRectangle(QPainter& p)
{
    outlinePen(p, 1.4);
    p.drawRoundedRect(QRectF(1.2, 5.2, 10.2, 8.2), 1.6, 1.6);
    // The back rectangle is an open path that starts on the front one's top edge at (4.6, 5.2) and
    // ends on its right edge at (11.4, 10.8), since 1.2 + 10.2 = 11.4. The part hidden behind the
    // front rectangle is therefore never drawn.
    QPainterPath back;
    back.moveTo(4.6, 5.2);
    back.lineTo(4.6, 3.8);
    back.quadTo(4.6, 2.6, 5.8, 2.6);
    back.lineTo(13.6, 2.6);
    back.quadTo(14.8, 2.6, 14.8, 3.8);
    back.lineTo(14.8, 9.6);
    back.quadTo(14.8, 10.8, 13.6, 10.8);
    back.lineTo(11.4, 10.8);
    p.drawPath(back);
}

void arrowCounterclockwise(QPainter& p)
{
    outlinePen(p, 1.6);
    QPainterPath arc;
    const QRectF circle(2.2, 2.2, 11.6, 11.6);
    // The arc starts at 150 degrees, near (3.0, 5.1) on the circle of radius 5.8 about (8, 8). It
    // sweeps 280 degrees counter-clockwise to 70 degrees, leaving an 80-degree gap across the top.
    arc.arcMoveTo(circle, 150);
    arc.arcTo(circle, 150, 280);
    p.drawPath(arc);
    // The head at the start of the arc, pointing back along it.
    const QPointF head[] = {{1.4, 3.6}, {3.0, 6.9}, {6.4, 5.4}};
    p.drawPolyline(head, 3);
}

// A row of kTable. name and icon view string literals, which live for the whole program, so the
// views never dangle.
struct Entry {
    QStringView name;
    QStringView icon; // a freedesktop icon name, empty when only the glyph serves
    Glyph glyph;      // drawn when the theme lacks the icon
};

// Icons whose meaning lives in their colours (Breeze's coloured warning sign, colour wheels) would
// become plain blots once recoloured, so those names use a glyph or a symbolic variant instead; so do
// names whose Breeze namesake shows something else (its zoom icons are frames, not magnifiers; its
// window-close is a cross cut out of a disc, not a plain cross). Minus and plus are drawn, as side by
// side Breeze's two differ in length and weight.
const Entry kTable[] = {
    {u"cursorarrow", u"tool-pointer", nullptr},
    {u"scribble", u"draw-freehand", nullptr},
    {u"line.diagonal", u"draw-line", nullptr},
    {u"arrow.up.right", u"draw-arrow", nullptr},
    {u"rectangle", u"draw-rectangle", nullptr},
    {u"circle", u"draw-ellipse", nullptr},
    {u"diamond", u"", diamond},
    {u"highlighter", u"draw-highlight", nullptr},
    {u"textformat", u"draw-text", nullptr},
    {u"1.circle", u"", numberOneInCircle},
    {u"eye.slash", u"view-hidden", nullptr},
    {u"eye", u"view-visible", nullptr},
    {u"smallcircle.filled.circle", u"", dotInRing},
    {u"eraser", u"draw-eraser", nullptr},
    {u"exclamationmark.triangle", u"", warningTriangle},
    {u"checkmark", u"emblem-ok-symbolic", nullptr},
    {u"checkmark.circle", u"", checkInCircle},
    {u"xmark", u"edit-delete-remove", nullptr},
    {u"camera", u"camera-photo-symbolic", nullptr},
    {u"doc.on.clipboard", u"edit-paste-symbolic", nullptr},
    {u"doc.on.doc", u"edit-copy", nullptr},
    {u"square.and.arrow.down", u"document-save", nullptr},
    {u"arrow.uturn.backward", u"edit-undo-symbolic", nullptr},
    {u"arrow.uturn.forward", u"edit-redo-symbolic", nullptr},
    {u"trash", u"user-trash-symbolic", nullptr},
    {u"paintpalette", u"palette-symbolic", nullptr},
    {u"plus.magnifyingglass", u"", zoomIn},
    {u"minus.magnifyingglass", u"", magnifier},
    {u"keyboard", u"input-keyboard-symbolic", nullptr},
    {u"computermouse", u"input-mouse-symbolic", nullptr},
    {u"timer", u"chronometer", nullptr},
    {u"stopwatch", u"chronometer", nullptr},
    {u"hourglass", u"", hourglass},
    {u"pause.fill", u"media-playback-pause", nullptr},
    {u"clock", u"clock", nullptr},
    {u"cursorarrow.rays", u"", pointerWithRays},
    {u"flashlight.on.fill", u"flashlight-on", nullptr},
    {u"gearshape", u"configure", nullptr},
    {u"info.circle", u"", infoInCircle},
    {u"power", u"system-shutdown", nullptr},
    {u"pencil.tip.crop.circle", u"", pencilInCircle},
    {u"circle.circle", u"", circleInCircle},
    {u"square.fill", u"", filledSquare},
    {u"rectangle.fill", u"", filledRectangle},
    {u"rectangle.inset.filled", u"", insetFilledRectangle},
    {u"line.3.horizontal", u"", threeLines},
    {u"camera.viewfinder", u"", viewfinder},
    {u"arrow.up.left.and.arrow.down.right", u"view-fullscreen", nullptr},
    {u"cursorarrow.click.2", u"", pointerClicking},
    {u"circle.grid.2x1.fill", u"", twoDots},
    {u"chevron.down", u"arrow-down", nullptr},
    {u"ellipsis", u"", threeDots},
    {u"minus", u"", minusSign},
    {u"plus", u"", plusSign},
    {u"line.3.horizontal.decrease", u"", shorteningLines},
    {u"arrow.up.to.line", u"", arrowUpToBar},
    {u"arrow.down.to.line", u"", arrowDownToBar},
    {u"questionmark.circle", u"", questionInCircle},
    {u"bold", u"format-text-bold", nullptr},
    {u"gearshape.fill", u"configure", nullptr},
    {u"menubar.rectangle", u"", windowWithMenuBar},
    {u"paintbrush.pointed.fill", u"draw-brush", nullptr},
    {u"rectangle.on.rectangle", u"", rectangleOnRectangle},
    {u"keyboard.fill", u"input-keyboard-symbolic", nullptr},
    {u"command", u"configure-shortcuts", nullptr},
    {u"lock.shield.fill", u"security-high-symbolic", nullptr},
    {u"checkmark.circle.fill", u"", checkInDisc},
    {u"xmark.circle.fill", u"", crossInDisc},
    {u"exclamationmark.triangle.fill", u"", filledWarningTriangle},
    {u"folder.fill", u"", filledFolder},
    {u"arrow.counterclockwise", u"", arrowCounterclockwise},
};

// A linear search in table order where the first exact name wins. nullptr means an unknown name,
// which has() reports as false and image() turns into a null image.
const Entry* find(QStringView name)
{
    const auto* end = std::end(kTable);
    const auto* found = std::find_if(std::begin(kTable), end, [&](const Entry& e) { return e.name == name; });
    return found == end ? nullptr : found;
}

// Without a desktop session (the offscreen and minimal platforms, bare window managers) Qt knows no
// icon theme and searches only its own resources, so the system's icon folders are added by hand.
void ensureTheme()
{
    static bool checked = false;
    // std::exchange returns the old value and stores true, so the body runs only on the first
    // call; later calls do nothing, even after the theme has changed.
    if (std::exchange(checked, true))
        return;
    // A theme that is already set and resolves draw-freehand, one of the table's icon names, is
    // left as it is.
    if (!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(QStringLiteral("draw-freehand")))
        return;
    // The system's icon folders are appended after Qt's own search paths, skipping any already
    // listed, so the existing paths keep their priority. The theme name is then set to breeze.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList system = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                         QStandardPaths::LocateDirectory);
    for (const QString& dir : system)
        if (!paths.contains(dir))
            paths.append(dir);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
}

// The SVG of a theme icon, from the monochrome folders of its theme. Breeze keeps full-colour pictures
// of some actions in its larger folders (48 and up), and the icon loader picks those for large or dense
// requests; recoloured, they would turn into blots. Empty when the theme has no such file.
QString iconFile(const QString& icon)
{
    // Each lookup is kept for the life of the process, a miss included as an empty string, so the
    // folder walk happens once per icon name.
    static QHash<QString, QString> found;
    if (const auto known = found.constFind(icon); known != found.cend())
        return *known;
    ensureTheme();
    // The size folders are tried in this order: 32, 22, 16, then symbolic.
    static const QString kSizes[] = {QStringLiteral("32"), QStringLiteral("22"), QStringLiteral("16"),
                                     QStringLiteral("symbolic")};
    // The current theme comes first and breeze second. removeDuplicates() drops breeze when the
    // two are the same, and an empty name is skipped inside the loop.
    QStringList themes{QIcon::themeName(), QStringLiteral("breeze")};
    themes.removeDuplicates();
    QString file;
    // The search goes by search path, then theme, then context folder in name order, then size.
    // The first existing <base>/<theme>/<context>/<size>/<icon>.svg ends all four loops through
    // the chained breaks.
    for (const QString& base : QIcon::themeSearchPaths()) {
        for (const QString& theme : std::as_const(themes)) {
            const QDir root(base + u'/' + theme);
            if (theme.isEmpty() || !root.exists())
                continue;
            for (const QString& context : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
                for (const QString& size : kSizes) {
                    const QString candidate = root.filePath(context + u'/' + size + u'/' + icon + u".svg");
                    if (QFileInfo::exists(candidate)) {
                        file = candidate;
                        break;
                    }
                }
                if (!file.isEmpty())
                    break;
            }
            if (!file.isEmpty())
                break;
        }
        if (!file.isEmpty())
            break;
    }
    found.insert(icon, file);
    return file;
}

// The icon to draw for a table entry: its monochrome file when there is one, else whatever the theme
// offers under that name; a null icon when neither exists.
QIcon iconFor(const Entry& entry)
{
    // An entry with no icon name never touches the theme, which leaves the drawing to its glyph.
    if (entry.icon.isEmpty())
        return {};
    const QString name = entry.icon.toString();
    // A file found by iconFile() wins. Otherwise the theme's own lookup is asked, and that may
    // pick a picture from any size folder.
    if (const QString file = iconFile(name); !file.isEmpty())
        return QIcon(file);
    ensureTheme();
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

} // namespace

QStringList names()
{
    // The table's names, in table order.
    QStringList all;
    for (const Entry& entry : kTable)
        all.append(entry.name.toString());
    return all;
}

bool has(const QString& name)
{
    const Entry* entry = find(name);
    // True for a name with a glyph, or for one whose icon name the theme resolves. An icon-only
    // name whose icon is missing reports false, and image() returns a null image for it.
    return entry && (entry->glyph || !iconFor(*entry).isNull());
}

QImage image(const QString& name, double pointSize, const QColor& color, double devicePixelRatio)
{
    const Entry* entry = find(name);
    // An unknown name, a size of zero or less, or a ratio of zero or less gives a null image.
    if (!entry || pointSize <= 0 || devicePixelRatio <= 0)
        return {};
    // The square's side in device pixels, at least 1. For example, 16 points at ratio 2 gives 32,
    // and 0.3 points at ratio 1 rounds to 0 and is raised to 1.
    const int pixels = std::max(1, qRound(pointSize * devicePixelRatio));

    // The tool indicator asks for its symbol on every frame; rendering an SVG each time would not do.
    static QCache<QString, QImage> made(256);
    // The key holds everything that changes the pixels: the name, the side in pixels, the colour
    // with its alpha in hexadecimal, and the ratio. For example, opaque black at 32 pixels and
    // ratio 2 puts 32, ff000000 and 2 after the name.
    const QString key = name + u'|' + QString::number(pixels) + u'|' + QString::number(color.rgba(), 16) + u'|' +
                        QString::number(devicePixelRatio);
    if (const QImage* known = made.object(key))
        return *known;

    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A theme icon takes precedence over a glyph. The glyph branch scales the 16-unit box up
        // to the pixel side (by 2 for 32 pixels), then resets the transform so the colour fill
        // below covers the image exactly.
        if (const QIcon icon = iconFor(*entry); !icon.isNull()) {
            icon.paint(&p, QRect(0, 0, pixels, pixels));
        } else if (entry->glyph) {
            p.scale(pixels / 16.0, pixels / 16.0);
            entry->glyph(p);
            p.resetTransform();
        } else {
            // Returning here puts nothing in the cache, so a name with nothing drawable is tried
            // again on every call.
            return {};
        }
        // SourceAtop paints the colour only where something is already drawn and keeps each
        // pixel's alpha. Black glyphs and theme icons alike take on the requested colour, with
        // their antialiased edges intact.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(picture.rect(), color);
    }
    // The ratio is set only after painting, so the painter worked in raw pixels; callers then see
    // a picture pointSize logical units wide.
    picture.setDevicePixelRatio(devicePixelRatio);
    // The cache gets its own heap-allocated copy, which QCache owns. When more than 256 images are
    // held, it drops the least recently used ones.
    made.insert(key, new QImage(picture));
    return picture;
}

} // namespace scrivio::Symbols
