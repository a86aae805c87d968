/*
 * These tests check Renderer by drawing one AnnotationItem into a transparent ARGB image through a
 * y-up transform, then counting or sampling its pixels. The helpers build items, render them, map
 * canvas points and rectangles to image pixels, and compare colours within a tolerance. The tests
 * cover the size of the arrow head, dashes, pen dots, redactions, text contrast and placement,
 * shadows staying inside Renderer::dirtyRect, and the points Renderer::smoothPath passes through.
 */
#include "core/annotate/Renderer.h"

#include "core/Geometry.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace scrivio {
namespace {

// Builds an item of the given kind, points, colour and width, which default to black and 4.
AnnotationItem itemOf(ItemKind kind, QList<QPointF> points, QColor color = Qt::black, double width = 4)
{
    AnnotationItem item;
    item.kind = kind;
    item.points = std::move(points);
    item.color = color;
    item.width = width;
    return item;
}

// A text item has one point, its anchor.
AnnotationItem textOf(const QString& text, TextStyle style, QColor color, double fontSize, QPointF anchor)
{
    AnnotationItem item = itemOf(ItemKind::text, {anchor}, color);
    item.text = text;
    item.textStyle = style;
    item.fontSize = fontSize;
    return item;
}

// One item on a y-up canvas of the image's size.
QImage render(const AnnotationItem& item, bool shadow = false, QSize size = {400, 200},
              QColor background = Qt::transparent)
{
    // On a transparent fill, every pixel the item leaves untouched keeps alpha 0; translating,
    // then scaling y by -1, puts canvas y 0 at the image's bottom.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    p.translate(0, size.height());
    p.scale(1, -1);
    Renderer::draw(p, item, shadow);
    return image;
}

// The pixel under a canvas point.
QRgb at(const QImage& image, double x, double y)
{
    // Maps a y-up canvas point to its row: y 100.5 in a 200-high image gives row 99.
    return image.pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(image.height() - y)));
}

QRect devicePixels(const QRectF& canvasRect, int height)
{
    // The tests use this as the image pixels a canvas rectangle covers, rounded outward by
    // toAlignedRect.
    return geo::flipY(canvasRect, height).toAlignedRect();
}

bool near(QRgb pixel, QColor colour, int tolerance = 30)
{
    // Matches only fully opaque pixels with each channel within the tolerance.
    return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

TEST(RendererTest, ArrowHeadGrowsWithTheWidthUpToItsShareOfTheLength)
{
    struct Case {
        double width;
        double length;
        double head;
    };
    // In the 20- and 60-long cases the head is 0.45 of the length; in the others the width alone
    // sets it.
    const Case cases[] = {{2, 20, 9}, {2, 200, 14}, {10, 60, 27}, {10, 100, 45}, {10, 300, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", length " << c.length);
        const QImage image = render(itemOf(ItemKind::arrow, {{20, 100}, {20 + c.length, 100}}, Qt::black, c.width));
        int tallest = 0;
        // The tallest column of at least half-opaque pixels is the head's base.
        for (int x = 0; x < image.width(); ++x) {
            int column = 0;
            for (int y = 0; y < image.height(); ++y)
                column += qAlpha(image.pixel(x, y)) >= 128;
            tallest = std::max(tallest, column);
        }
        // The head's base spans 2 h sin(pi/7), and its outline adds its own width.
        const double expected = 2 * c.head * std::sin(std::numbers::pi / 7) + std::max(0.6 * c.width, 1.0);
        EXPECT_NEAR(tallest, expected, 1.5);
    }
}

TEST(RendererTest, DashesBreakTheShaftButNeverTheHead)
{
    for (const bool dashed : {false, true}) {
        SCOPED_TRACE(dashed);
        AnnotationItem arrow = itemOf(ItemKind::arrow, {{20, 100}, {320, 100}}, Qt::black, 4);
        arrow.dashed = dashed;
        const QImage image = render(arrow);
        const double head = 18;
        int gaps = 0, inked = 0;
        // Samples the shaft on row 100.5 from 30 to 301.6, that is 320 − 0.8 × 18 − 4, short of
        // the head.
        for (double x = 30; x < 320 - 0.8 * head - 4; x += 1) {
            const int a = qAlpha(at(image, x, 100.5));
            gaps += a < 30;
            inked += a > 220;
        }
        if (dashed) {
            EXPECT_GT(gaps, 20);
            EXPECT_GT(inked, 100);
        } else {
            EXPECT_EQ(gaps, 0);
        }
        // From 307.4 to 318 the head must be solid whether the shaft is dashed or not.
        for (double x = 320 - 0.7 * head; x < 318; x += 1)
            EXPECT_GT(qAlpha(at(image, x, 100.5)), 220) << "the head at x = " << x;
    }
}

TEST(RendererTest, OnePointPenIsARoundDotAsWideAsThePen)
{
    for (const double width : {12.0, 20.0}) {
        SCOPED_TRACE(width);
        // The point 50.5 centres the dot on column 50 and, with the y flip, on row 49.
        const QImage image = render(itemOf(ItemKind::pen, {{50.5, 50.5}}, QColor(0x34C759), width), false, {100, 100});
        const int cx = 50, cy = 49;
        int across = 0, down = 0;
        for (int i = 0; i < 100; ++i) {
            across += qAlpha(image.pixel(i, cy)) >= 128;
            down += qAlpha(image.pixel(cx, i)) >= 128;
        }
        EXPECT_NEAR(across, width, 1);
        EXPECT_NEAR(down, width, 1);
        // The centre is exactly the pen colour, fully opaque.
        EXPECT_EQ(image.pixelColor(cx, cy), QColor(0x34C759));
        // Inside the square around the dot, outside the circle.
        const int d = static_cast<int>(0.45 * width);
        EXPECT_LT(qAlpha(image.pixel(cx + d, cy + d)), 40);
        EXPECT_LT(qAlpha(image.pixel(cx - d, cy - d)), 40);
    }
}

TEST(RendererTest, RedactionShowsItsPictureInBlocksOrElseAHatch)
{
    QImage picture(4, 2, QImage::Format_RGB32);
    const QColor colours[2][4] = {{Qt::red, Qt::green, Qt::blue, Qt::yellow},
                                  {Qt::cyan, Qt::magenta, QColor(0x804020), Qt::white}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixelColor(x, y, colours[y][x]);

    struct Case {
        bool withPicture;
        bool filled;
        bool hatched;
    };
    // With no picture the redaction is hatched; with one it shows blocks, unless filled, which
    // hatches again.
    const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "picture " << c.withPicture << ", filled " << c.filled);
        AnnotationItem redaction = itemOf(ItemKind::redact, {{20, 20}, {220, 120}});
        redaction.filled = c.filled;
        if (c.withPicture)
            redaction.image = picture;
        const QImage image = render(redaction, true, {240, 140});

        if (c.hatched) {
            int dark = 0, stripe = 0;
            for (double x = 30; x < 210; x += 1) {
                const QRgb p = at(image, x, 70);
                // Every sampled pixel of the hatch is opaque grey.
                ASSERT_EQ(qAlpha(p), 255);
                ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
                dark += std::abs(qRed(p) - 20) <= 2;   // grey 0.08
                stripe += std::abs(qRed(p) - 39) <= 2; // white at 0.08 over it
            }
            EXPECT_GT(dark, 40);
            EXPECT_GT(stripe, 40);
            // Stripes rise at 45 degrees from (minX - height, minY) = (-80, 20), one every 16 points.
            for (const double y : {30.5, 70.5, 110.5}) {
                // Starts at the first stripe with x at least 30: for y 30.5, ceil(99.5 / 16) is 7,
                // so x is 42.5; x + 8 falls midway between stripes.
                for (double x = y - 100 + 16 * std::ceil((130 - y) / 16); x < 200; x += 16) {
                    EXPECT_NEAR(qRed(at(image, x, y)), 39, 2) << x << "," << y;
                    EXPECT_NEAR(qRed(at(image, x + 8, y)), 20, 2) << x + 8 << "," << y;
                }
            }
            continue;
        }
        // Each picture pixel becomes a 50-point block, upright, without smoothing or hatching.
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 4; ++col) {
                // Picture row 0 is the top block, from canvas y 120 down; samples stay 8 points
                // inside each block's edges.
                const double left = 20 + 50 * col, top = 120 - 50 * row;
                for (double y = top - 42; y <= top - 8; y += 2)
                    for (double x = left + 8; x <= left + 42; x += 2)
                        ASSERT_EQ(at(image, x, y), colours[row][col].rgba()) << col << "," << row;
            }
        }
    }
}

TEST(RendererTest, PillTextContrastsWithItsBackground)
{
    struct Case {
        QColor pill;
        QColor ink;
        QColor wrongInk;
    };
    const Case cases[] = {{QColor(0xFFCC00), Qt::black, Qt::white}, {QColor(0x0A2A80), Qt::white, Qt::black}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pill.name().toStdString());
        const AnnotationItem item = textOf(QStringLiteral("HH"), TextStyle::pill, c.pill, 40, {40, 150});
        const QImage image = render(item, false, {300, 200});
        int ink = 0, wrong = 0, background = 0;
        // Only pixels inside the text's measured box are counted.
        const QRect box = devicePixels(item.textRect(), image.height());
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                ink += near(p, c.ink);
                wrong += near(p, c.wrongInk);
                background += near(p, c.pill, 2);
            }
        }
        EXPECT_GT(ink, 100);
        // Not one pixel may be near the ink colour that would not contrast.
        EXPECT_EQ(wrong, 0);
        // The tight tolerance of 2 counts only the pill's own colour.
        EXPECT_GT(background, 200);
    }
}

TEST(RendererTest, OutlineContrastsWithTheTextColour)
{
    struct Case {
        QColor text;
        QColor outline;
    };
    const Case cases[] = {{Qt::white, QColor::fromRgbF(0.08f, 0.08f, 0.08f)}, {Qt::black, Qt::white}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.name().toStdString());
        const AnnotationItem item = textOf(QStringLiteral("HH"), TextStyle::outline, c.text, 60, {40, 150});
        const QImage image = render(item, false, {300, 200});
        const QRect box = devicePixels(item.textRect(), image.height());
        const int row = box.center().y();
        int x = 0;
        // Finds the first fully opaque pixel from the left on the box's middle row.
        while (x < image.width() && qAlpha(image.pixel(x, row)) < 255)
            ++x;
        ASSERT_LT(x, image.width());
        EXPECT_TRUE(near(image.pixel(x, row), c.outline, 3)) << "the outermost ink is the outline";
        bool filled = false;
        // Walks right from there until a pixel matches the text colour.
        for (; x < box.right() && !filled; ++x)
            filled = near(image.pixel(x, row), c.text, 3);
        EXPECT_TRUE(filled) << "the letters inside are in the text colour";
    }
}

TEST(RendererTest, TextIsUprightAndStaysInsideItsMeasuredBox)
{
    const AnnotationItem lines = textOf(QStringLiteral("Ag\nly"), TextStyle::plain, Qt::black, 40, {50, 180});
    const QImage image = render(lines, false, {300, 200});
    // Grows the box by a pixel for antialiasing; any inked pixel outside it fails.
    const QRect box = devicePixels(lines.textRect(), image.height()).adjusted(-1, -1, 1, 1);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            ++inked;
            ASSERT_TRUE(box.contains(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(inked, 200);
    EXPECT_GT(qAlpha(image.pixel(box.left() + 20, box.bottom() - 8)), 0) << "the second line reaches the bottom";

    // An L's foot, its widest row, is at the bottom of its ink when the text is upright.
    const QImage ell =
        render(textOf(QStringLiteral("L"), TextStyle::plain, Qt::black, 60, {50, 150}), false, {300, 200});
    int top = -1, bottom = -1, widestRow = -1, widest = 0;
    for (int y = 0; y < ell.height(); ++y) {
        int run = 0;
        for (int x = 0; x < ell.width(); ++x)
            run += qAlpha(ell.pixel(x, y)) > 128;
        if (run == 0)
            continue;
        top = top < 0 ? y : top;
        bottom = y;
        if (run > widest) {
            widest = run;
            widestRow = y;
        }
    }
    ASSERT_GE(top, 0);
    // Image rows grow downward, so an upright L has its widest row below its middle.
    EXPECT_GT(widestRow, (top + bottom) / 2);
}

// Shadows are drawn through an offscreen layer: it must hold the whole item (an item clipped by its
// own layer would lose its edges) and stay inside the rectangle a repaint covers.
TEST(RendererTest, ShadowsFallOutsideTheItemWithoutClippingIt)
{
    QList<QPointF> wave;
    for (int i = 0; i < 40; ++i)
        wave.append({40 + 6.0 * i, 150 + 30 * std::sin(i / 5.0)});
    AnnotationItem filledRect = itemOf(ItemKind::rect, {{60, 60}, {200, 200}}, QColor(0xBF5AF2), 6);
    filledRect.filled = true;
    AnnotationItem dashedRhombus = itemOf(ItemKind::rhombus, {{60, 60}, {300, 220}}, QColor(0x0A84FF), 5);
    dashedRhombus.dashed = true;
    AnnotationItem badge = itemOf(ItemKind::step, {{150, 150}}, QColor(0xFF3B30), 12);
    badge.number = 7;
    const AnnotationItem items[] = {
        itemOf(ItemKind::pen, wave, QColor(0xFF3B30), 8),
        itemOf(ItemKind::line, {{30, 30}, {370, 270}}, Qt::white, 3),
        itemOf(ItemKind::arrow, {{40, 150}, {360, 150}}, QColor(0xFFCC00), 12),
        filledRect,
        itemOf(ItemKind::ellipse, {{100, 100}, {300, 200}}, QColor(0x34C759), 10),
        dashedRhombus,
        itemOf(ItemKind::highlighter, wave, QColor(0xFFCC00), 20),
        badge,
        textOf(QStringLiteral("Outline"), TextStyle::outline, Qt::white, 60, {40, 200}),
        textOf(QStringLiteral("Pill"), TextStyle::pill, QColor(0x0A84FF), 60, {40, 200}),
        textOf(QStringLiteral("Subtitle"), TextStyle::subtitle, Qt::white, 50, {40, 200}),
        textOf(QStringLiteral("Shadow"), TextStyle::shadow, Qt::white, 60, {40, 200}),
        itemOf(ItemKind::redact, {{50, 50}, {350, 250}}),
    };
    for (const AnnotationItem& item : items) {
        SCOPED_TRACE(rawValue(item.kind).toStdString() + " " + rawValue(item.textStyle).toStdString());
        const QImage plain = render(item, false, {400, 300});
        const QImage shaded = render(item, true, {400, 300});
        // The dirty rectangle with shadow, in image pixels, grown by one for antialiasing.
        const QRect dirty = devicePixels(Renderer::dirtyRect(item, true), 300).adjusted(-1, -1, 1, 1);
        // A shadow text casts its own shadow either way.
        const bool casts =
            item.kind != ItemKind::highlighter && item.kind != ItemKind::redact && item.textStyle != TextStyle::shadow;
        int shadowed = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                const QRgb before = plain.pixel(x, y), after = shaded.pixel(x, y);
                if (qAlpha(after) > 0) {
                    // Every inked pixel of the shaded render lies inside the dirty rectangle.
                    ASSERT_TRUE(dirty.contains(x, y)) << x << "," << y;
                }
                if (!casts) {
                    // Items that cast no shadow render the same pixel for pixel with the shadow
                    // on.
                    ASSERT_EQ(before, after) << x << "," << y;
                    continue;
                }
                if (qAlpha(before) == 255) {
                    // Opaque pixels of the item keep their colour, so the shadow lies beneath and
                    // doesn't clip it.
                    ASSERT_TRUE(near(after, QColor(before), 2)) << x << "," << y;
                }
                // Counts pixels whose alpha the shadow raised by more than 8.
                shadowed += qAlpha(after) > qAlpha(before) + 8;
            }
        }
        if (casts) {
            EXPECT_GT(shadowed, 100);
        }
    }
}

TEST(RendererTest, SmoothPathRunsThroughTheMidpointsBetweenSamples)
{
    struct Case {
        QList<QPointF> points;
        QList<QPointF> onCurve; // where each element of the path ends
    };
    // Empty gives no elements, one point a single move, and two points a straight line. With four
    // points the path goes through the midpoints (10, 5) and (15, 10) and ends at the last sample.
    const Case cases[] = {
        {{}, {}},
        {{{1, 2}}, {{1, 2}}},
        {{{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {{{0, 0}, {10, 0}, {10, 10}, {20, 10}}, {{0, 0}, {10, 5}, {15, 10}, {20, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        const QPainterPath path = Renderer::smoothPath(c.points);
        QList<QPointF> ends;
        for (int i = 0; i < path.elementCount(); ++i) {
            // A quadratic segment is stored as a cubic: two control points, then its end.
            if (path.elementAt(i).isCurveTo())
                i += 2;
            ends.append(QPointF(path.elementAt(i)));
        }
        // The collected element ends must match the expected on-curve points in order.
        EXPECT_EQ(ends, c.onCurve);
    }
}

} // namespace
} // namespace scrivio
