/*
 * Renders a Canvas through CanvasPainter into images and reads pixels back in canvas coordinates
 * (y up). The tests check placement at device pixel ratios 1 and 2, shadows by board and
 * preference, auto-erase fading under a solid selection frame, the laser dot and trail, the tool
 * indicator, and that dirtyRect covers every drawn pixel. Layer-build counts show committed items
 * are cached and rebuilt after a moved item, undo, a board change or a new density. A new stroke
 * on top or a repeated frame reuses the cache.
 */
#include "core/annotate/CanvasPainter.h"

#include "core/Color.h"
#include "support/CanvasHarness.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace scrivio {
namespace {

using test::CanvasFixture;

// What an untouched pixel on the clear board reads as: black at alpha 1, not full transparency.
const QRgb kClearBackground = qRgba(0, 0, 0, 1);

class CanvasPainterTest : public CanvasFixture {
protected:
    // Paints one frame into a transparent image of the canvas size times dpr, with the ratio set
    // so the painter works in canvas points.
    QImage frame(double dpr = 1)
    {
        QImage image((canvas->size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, *canvas);
        return image;
    }

    // The pixel under a canvas point (y up).
    static QRgb at(const QImage& image, QPointF point)
    {
        // Flips y in device pixels: at dpr 2 on a canvas 800 points high, y 10 reads row 1600 − 20
        // = 1580.
        const double dpr = image.devicePixelRatio();
        return image.pixel(static_cast<int>(std::floor(point.x() * dpr)),
                           static_cast<int>(std::floor(image.height() - point.y() * dpr)));
    }

    // Appends through setItems so the canvas sees a changed item list, and returns the shared ref
    // for later ids and offsets.
    ItemRef add(AnnotationItem item)
    {
        ItemRef ref = share(std::move(item));
        ItemList items = canvas->items();
        items.append(ref);
        canvas->setItems(std::move(items));
        return ref;
    }

    static AnnotationItem line(QPointF from, QPointF to, double width, QColor color = QColor(0xFF3B30))
    {
        AnnotationItem item;
        item.kind = ItemKind::line;
        item.points = {from, to};
        item.width = width;
        item.color = color;
        return item;
    }

    // The palette's highlight colour, which the selection frame must match.
    static QColor accent() { return QGuiApplication::palette().color(QPalette::Highlight); }

    CanvasPainter painter;
};

TEST_F(CanvasPainterTest, TheCanvasBottomIsTheImageBottomAtAnyDensity)
{
    // A 12-wide line at canvas y 10 spans y 4 to 16, so row 790 from the top of an 800-high frame
    // lies inside it.
    add(line({100, 10}, {300, 10}, 12));
    for (const double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage image = frame(dpr);
        const auto pixel = [&](double x, double yDown) {
            return image.pixel(static_cast<int>(x * dpr), static_cast<int>(yDown * dpr));
        };
        EXPECT_EQ(pixel(200, 790), QColor(0xFF3B30).rgba());
        EXPECT_EQ(pixel(200, 10), kClearBackground) << "nothing at the top";
    }
}

// Without a shadow, the rows just below the line must be plain background. With one, alpha falls
// with distance below the line, the shadow is black, it is gone by 387.5, and it is stronger below
// the line than above.
TEST_F(CanvasPainterTest, ShadowsOnlyOnTheClearBoardAndOnlyWhenWanted)
{
    struct Case {
        Board board;
        bool shadowPref;
        bool shadowed;
    };
    const Case cases[] = {{Board::none, true, true}, {Board::none, false, false}, {Board::white, true, false}};
    add(line({100, 400}, {400, 400}, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << rawValue(c.board).toStdString() << " " << c.shadowPref);
        state->setBoard(c.board);
        Prefs::setBool(Pref::annotateShadow, c.shadowPref);
        const QImage image = frame();
        const QRgb background = c.board == Board::white ? qRgba(255, 255, 255, 255) : kClearBackground;
        // The line spans y 395 to 405.
        if (!c.shadowed) {
            for (double y = 380.5; y < 395; y += 1)
                EXPECT_EQ(at(image, {250, y}), background) << y;
            continue;
        }
        const int touching = qAlpha(at(image, {250, 394.5}));
        const int near = qAlpha(at(image, {250, 393.5})), mid = qAlpha(at(image, {250, 392.5}));
        const int far = qAlpha(at(image, {250, 391.5}));
        EXPECT_GT(near, 20);
        EXPECT_GT(touching, near);
        EXPECT_GT(near, mid);
        EXPECT_GT(mid, far);
        EXPECT_EQ(at(image, {250, 387.5}), background) << "soft, and gone within a few points";
        EXPECT_EQ(qRed(at(image, {250, 393.5})), 0) << "black";
        EXPECT_GT(touching, qAlpha(at(image, {250, 405.5})) + 10) << "it falls downwards";
    }
}

TEST_F(CanvasPainterTest, FadingItemKeepsASolidSelectionFrame)
{
    Prefs::setDouble(Pref::annotateAutoEraseDelay, 3);
    // The frame's left side, bounds grown by 4, lands on a pixel centre: x = 200.5 - 24 - 4 = 172.5.
    AnnotationItem fading = line({200.5, 300}, {600, 300}, 20);
    fading.autoErase = true;
    // Created now with a 3 s delay; each step below moves the clock so the item's age equals
    // step.at.
    fading.createdAt = clock.monotonic();
    const ItemRef item = add(fading);
    canvas->setSelectedID(item->id);

    const auto strongestFramePixel = [](const QImage& image) {
        QRgb best = 0;
        for (int y = 480; y <= 520; ++y)
            if (qAlpha(image.pixel(172, y)) > qAlpha(best))
                best = image.pixel(172, y);
        return best;
    };
    struct Step {
        double at;
        int alpha;
    };
    // Alpha is full at 3 s, 128 at 3.25 s and 102 at 3.3 s. That fits a linear fade over half a
    // second after the delay, at 0.5 and 0.4 of 255.
    for (const Step& step : {Step{0, 255}, Step{3.25, 128}, Step{3.3, 102}}) {
        SCOPED_TRACE(step.at);
        clock.advance(step.at - (clock.monotonic() - item->createdAt));
        const QImage image = frame();
        EXPECT_NEAR(qAlpha(at(image, {400, 300})), step.alpha, 3);
        // The frame keeps its full accent colour while the item under it fades.
        EXPECT_EQ(strongestFramePixel(image), accent().rgba());
    }
    EXPECT_EQ(painter.layerBuilds(), 2) << "built once, then once more without the item that began to fade";
}

TEST_F(CanvasPainterTest, LaserDotStaysWhileThePointerRestsAndTheTrailFadesAway)
{
    state->setTool(AnnotateTool::laser);
    const QColor laser = hex(Prefs::stringFor(Pref::annotateLaserColor));
    // Laser width is 1.8 times the line width but at least 8: a width of 4 gives 7.2, which is
    // raised to 8.
    const double width = std::max(1.8 * state->width(), 8.0);
    const QPointF head(300.5, 400.5);
    canvas->mouseDown({head, 1, {}});
    // Across three one-second rests with ticks between them, the white core, the colour ring at
    // 0.45 width and the glow one width out must all stay.
    for (int rest = 0; rest < 3; ++rest) {
        SCOPED_TRACE(rest);
        const QImage image = frame();
        EXPECT_GT(qRed(at(image, head)), 240) << "white core";
        EXPECT_GT(qBlue(at(image, head)), 240);
        const QRgb ring = at(image, head + QPointF(0.45 * width, 0));
        EXPECT_EQ(qAlpha(ring), 255);
        EXPECT_NEAR(qRed(ring), laser.red(), 8);
        EXPECT_NEAR(qGreen(ring), laser.green(), 8);
        EXPECT_GT(qAlpha(at(image, head + QPointF(0, width))), 5) << "the glow beyond the dot";
        clock.advance(1);
        canvas->tick();
    }

    // Twenty 10-point moves at 60 Hz lay a 200-point trail. One laser-fade interval plus 0.05 s
    // later, the whole line from 50 points behind the start to past the end must be background
    // again.
    for (int i = 1; i <= 20; ++i) {
        clock.advance(1.0 / 60);
        canvas->mouseDragged({head + QPointF(10.0 * i, 0), 1, {}});
        canvas->tick();
    }
    canvas->mouseUp({head + QPointF(200, 0), 1, {}});
    EXPECT_GT(qAlpha(at(frame(), head + QPointF(100, 0))), 200) << "the trail";

    clock.advance(Prefs::doubleFor(Pref::annotateLaserFade) + 0.05);
    canvas->tick();
    const QImage faded = frame();
    for (double x = head.x() - 50; x < head.x() + 260; x += 5)
        ASSERT_EQ(at(faded, {x, head.y()}), kClearBackground) << x;
}

// Repeated frames reuse the layer, and a new stroke on top is drawn over it. Moving an item below,
// undo, a board change and a new dpr each rebuild the layer once.
TEST_F(CanvasPainterTest, TheLayerIsRebuiltOnlyWhenCommittedItemsChange)
{
    add(line({100, 100}, {300, 100}, 8));
    const ItemRef moving = add(line({100, 200}, {300, 200}, 8, QColor(0x0A84FF)));
    frame();
    frame();
    EXPECT_EQ(painter.layerBuilds(), 1);

    state->setTool(AnnotateTool::pen);
    drag({500, 500}, {700, 600});
    EXPECT_EQ(painter.layerBuilds(), 1) << "a new item on top is drawn over the layer";
    EXPECT_EQ(canvas->items().size(), 3);
    EXPECT_GT(qAlpha(at(frame(), {600, 550})), 200) << "midway along the new stroke";
    EXPECT_EQ(painter.layerBuilds(), 1);

    ItemList items = canvas->items();
    // Replacing the second item with a copy 100 points higher changes the committed list, so the
    // next frame rebuilds.
    items[1] = share(moving->offsetBy(0, 100));
    canvas->setItems(items);
    const QImage moved = frame();
    EXPECT_EQ(painter.layerBuilds(), 2);
    EXPECT_EQ(at(moved, {200, 300}), QColor(0x0A84FF).rgba());
    EXPECT_EQ(at(moved, {200, 200}), kClearBackground);

    canvas->undo();
    frame();
    EXPECT_EQ(painter.layerBuilds(), 3) << "undo takes the top item away";

    state->setBoard(Board::black);
    frame();
    EXPECT_EQ(painter.layerBuilds(), 4);
    frame(2);
    EXPECT_EQ(painter.layerBuilds(), 5) << "another density";
    frame(2);
    EXPECT_EQ(painter.layerBuilds(), 5);
}

TEST_F(CanvasPainterTest, ToolIndicatorShowsTheToolBesideThePointer)
{
    state->setTool(AnnotateTool::pen);
    state->setColor(QColor(0x34C759));
    const QPointF pointer(400, 400);
    canvas->mouseMoved(pointer);
    // The badge spans x 414..440 and y 370..390; its dot is centred at (421, 380).
    const QImage image = frame();
    EXPECT_EQ(at(image, {421, 380}), QColor(0x34C759).rgba());
    const QRgb plate = at(image, {430.5, 388.5});
    // The plate behind the symbol is about 75% opaque (191 of 255).
    EXPECT_NEAR(qAlpha(plate), 191, 2);
    int light = 0;
    // Counts pixels in the badge's right part that are clearly lighter than the plate, which is
    // where the white symbol is drawn.
    for (double y = 375; y < 385; y += 1)
        for (double x = 427; x < 437; x += 1)
            light += qRed(at(image, {x, y})) > qRed(plate) + 60;
    EXPECT_GT(light, 5) << "the tool's symbol in white";

    canvas->mouseDown({pointer, 1, {}});
    EXPECT_EQ(at(frame(), {421, 380}), kClearBackground) << "no indicator while drawing";
}

// Outside dirtyRect, a frame shows only what the cached layer holds (here: the empty background).
TEST_F(CanvasPainterTest, DirtyRectCoversEverythingDrawnEachFrame)
{
    // An item created 3.2 s ago with a 3 s delay is mid-fade, so the fading path and the selection
    // frame are both drawn.
    Prefs::setDouble(Pref::annotateAutoEraseDelay, 3);
    AnnotationItem fading = line({100, 100}, {300, 250}, 12);
    fading.autoErase = true;
    fading.createdAt = clock.monotonic() - 3.2;
    canvas->setSelectedID(add(fading)->id);
    state->setTool(AnnotateTool::pen);
    canvas->mouseDown({{500, 500}, 1, {}});
    // A wavy pen stroke that is still held down, so the draft is drawn too.
    for (int i = 1; i <= 30; ++i)
        canvas->mouseDragged({{500.0 + 8 * i, 500 + 60 * std::sin(i / 5.0)}, 1, {}});
    // Every pixel that differs from the background must lie inside dirtyRect. More than 500 pixels
    // must differ, so the check cannot pass on an empty frame.
    const auto checkOutside = [&](const char* what) {
        SCOPED_TRACE(what);
        const QImage image = frame();
        const QRect dirty = CanvasPainter::dirtyRect(*canvas).toAlignedRect();
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool changed = image.pixel(x, y) != kClearBackground;
                drawn += changed;
                if (changed) {
                    ASSERT_TRUE(dirty.contains(x, y)) << x << "," << y;
                }
            }
        }
        EXPECT_GT(drawn, 500);
    };
    checkOutside("draft, selection and a fading item");

    canvas->mouseUp({{740, 500}, 1, {}});
    // Second scene: no items, a laser trail drawn over 30 ticks, then the pointer moved away after
    // release so the tool indicator shows.
    canvas->setItems({});
    state->setTool(AnnotateTool::laser);
    canvas->mouseDown({{200, 600}, 1, {}});
    for (int i = 1; i <= 30; ++i) {
        clock.advance(1.0 / 60);
        canvas->mouseDragged({{200.0 + 10 * i, 600 - 80 * std::sin(i / 6.0)}, 1, {}});
        canvas->tick();
    }
    canvas->mouseUp({{500, 600}, 1, {}});
    canvas->mouseMoved({800, 200});
    checkOutside("laser trail and tool indicator");
}

} // namespace
} // namespace scrivio
