/*
 * Tests AnnotationItem geometry and the tool tables beside it. rect is the box of the points, and
 * bounds grows that box by an amount that depends on kind and width. textRect hangs text below its
 * anchor in y-up coordinates, textColor depends on style and luminance, and hit testing differs
 * per kind. The file also checks offsetBy, the key-to-tool map with its labels and symbols, and
 * fontFor across each TextDesign.
 */
#include "core/annotate/AnnotationItem.h"

#include "core/Geometry.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace scrivio {
namespace {

// Sets only kind, points, width and filled; every other field keeps its default.
AnnotationItem makeItem(ItemKind kind, QList<QPointF> points, double width = 4, bool filled = false)
{
    AnnotationItem item;
    item.kind = kind;
    item.points = std::move(points);
    item.width = width;
    item.filled = filled;
    return item;
}

TEST(AnnotationItemTest, RectAndBoundsByKind)
{
    const AnnotationItem line = makeItem(ItemKind::line, {{50, 80}, {10, 20}});
    // Point order does not matter: on each axis the rect spans from the smaller to the larger
    // coordinate.
    EXPECT_EQ(line.rect(), QRectF(10, 20, 40, 60));
    EXPECT_EQ(line.bounds(), QRectF(2, 12, 56, 76)); // grown by 4 + width

    // No points give a null rect and null bounds rather than a box at the origin.
    EXPECT_EQ(makeItem(ItemKind::pen, {}).rect(), QRectF());
    EXPECT_EQ(makeItem(ItemKind::pen, {}).bounds(), QRectF());
    // The pen's box (0,-10) to (30,20) grows by only 2 at width 2, unlike the line's 4 + width.
    EXPECT_EQ(makeItem(ItemKind::pen, {{0, 0}, {30, -10}, {10, 20}}, 2).bounds(), QRectF(-2, -12, 34, 34));

    AnnotationItem badge = makeItem(ItemKind::step, {{100, 100}}, 4);
    EXPECT_EQ(badge.bounds(), QRectF(78, 78, 44, 44)); // half side 2 * 4 + 14
}

TEST(AnnotationItemTest, TextRectHangsDownFromTheAnchor)
{
    AnnotationItem text = makeItem(ItemKind::text, {{100, 500}});
    text.fontSize = 28;
    // With no text the rect still has the width of one space, so an empty text item keeps a
    // non-zero box.
    const QRectF empty = text.textRect();
    const QFontMetricsF metrics(text.font());
    EXPECT_EQ(empty.width(), std::ceil(metrics.horizontalAdvance(QStringLiteral(" "))));
    EXPECT_GT(empty.width(), 0);
    EXPECT_NEAR(geo::maxY(empty), 500, 1.0) << "the top edge sits at the anchor (y up)";

    text.text = QStringLiteral("Hello\nworld, longer line");
    const QRectF two = text.textRect();
    EXPECT_EQ(two.x(), 100);
    EXPECT_GT(two.height(), 1.8 * empty.height());
    EXPECT_GE(two.width(), metrics.horizontalAdvance(QStringLiteral("world, longer line")));

    // Pill padding scales with font size: 0.34 × 28 + 3 = 12.52 sideways and 0.14 × 28 + 3 = 6.92
    // up and down. Outline pads a flat 6.
    text.textStyle = TextStyle::pill;
    EXPECT_EQ(text.bounds(), geo::grownBy(two, 0.34 * 28 + 3, 0.14 * 28 + 3));
    text.textStyle = TextStyle::outline;
    EXPECT_EQ(text.bounds(), geo::grownBy(two, 6));
}

TEST(AnnotationItemTest, TextColourFollowsStyleAndLuminance)
{
    AnnotationItem text = makeItem(ItemKind::text, {{0, 0}});
    struct Case {
        TextStyle style;
        QColor color;
        QColor expected;
    };
    const QColor yellow(255, 204, 0), darkBlue(10, 20, 120), nearBlack(20, 20, 20);
    // Pill picks black or white against its fill by luminance. Subtitle turns near-black into
    // white but keeps yellow, and outline keeps the item's colour.
    const Case cases[] = {
        {TextStyle::pill, yellow, Qt::black},        {TextStyle::pill, darkBlue, Qt::white},
        {TextStyle::subtitle, nearBlack, Qt::white}, {TextStyle::subtitle, yellow, yellow},
        {TextStyle::outline, darkBlue, darkBlue},
    };
    for (const Case& c : cases) {
        text.textStyle = c.style;
        text.color = c.color;
        EXPECT_EQ(text.textColor(), c.expected) << rawValue(c.style).toStdString();
    }
}

// Outline shapes hit only near their stroke, while filled shapes and redact hit a grown box.
// Strokes hit within a band around the path, and for the highlighter that band reaches past the
// ends.
TEST(AnnotationItemTest, HitTestsByKind)
{
    const AnnotationItem filledEllipse = makeItem(ItemKind::ellipse, {{0, 0}, {100, 100}}, 4, true);
    const AnnotationItem ellipse = makeItem(ItemKind::ellipse, {{0, 0}, {100, 100}}, 4, false);
    const AnnotationItem rhombus = makeItem(ItemKind::rhombus, {{0, 0}, {100, 100}}, 4, false);
    const AnnotationItem rect = makeItem(ItemKind::rect, {{0, 0}, {100, 100}}, 4, false);
    const AnnotationItem pen = makeItem(ItemKind::pen, {{0, 0}, {100, 0}}, 12);
    const AnnotationItem highlighter = makeItem(ItemKind::highlighter, {{0, 0}, {100, 0}}, 12);
    const AnnotationItem dot = makeItem(ItemKind::pen, {{50, 50}}, 4);
    const AnnotationItem arrow = makeItem(ItemKind::arrow, {{0, 0}, {100, 100}}, 2);
    const AnnotationItem redact = makeItem(ItemKind::redact, {{0, 0}, {40, 40}}, 4);

    struct Case {
        const char* what;
        const AnnotationItem& item;
        QPointF p;
        double tolerance;
        bool hit;
    };
    // The rect edge at 105.9, and the filled ellipse at x -5 but not -7, fit a margin of 6 =
    // width/2 + t. The dot hits at distance 5 and misses at 7.8 against 2 + 4. The highlighter
    // band is 12 + 8 = 20. The arrow shaft point lies 2.12 from y = x against 1 + 2, and (103,103)
    // is 4.24 past the tip. Redact bounds reach -8 (4 + width), and t = 10 takes them to -18.
    const Case cases[] = {
        {"filled ellipse, bounding-box corner", filledEllipse, {-5, 105}, 4, true},
        {"filled ellipse, beyond g", filledEllipse, {-7, 105}, 4, false},
        {"unfilled ellipse, centre", ellipse, {50, 50}, 4, false},
        {"unfilled ellipse, on the outline", ellipse, {100, 50}, 4, true},
        {"unfilled ellipse, box corner", ellipse, {0, 0}, 4, false},
        {"rhombus, vertex", rhombus, {50, 100}, 4, true},
        {"rhombus, box corner", rhombus, {2, 2}, 4, false},
        {"rect, edge within g", rect, {105.9, 50}, 4, true},
        {"rect, inside", rect, {50, 50}, 4, false},
        {"pen, within width/2 + t", pen, {50, 10}, 4, true},
        {"pen, beyond", pen, {50, 10.5}, 4, false},
        {"highlighter, within width + 2t", highlighter, {50, 20}, 4, true},
        {"highlighter, beyond", highlighter, {50, 20.5}, 4, false},
        {"highlighter, past the end", highlighter, {119, 0}, 4, true},
        {"one-point pen", dot, {53, 54}, 4, true},
        {"one-point pen, beyond", dot, {56, 55}, 4, false},
        {"arrow, off the end", arrow, {103, 103}, 2, false},
        {"arrow, on the shaft", arrow, {52, 49}, 2, true},
        {"redact, bounds plus t", redact, {-17, 20}, 10, true},
        {"redact, beyond", redact, {-19, 20}, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.item.hit(c.p, c.tolerance), c.hit) << c.what;
}

// offsetBy returns a moved copy with the same id and leaves the original's points in place.
TEST(AnnotationItemTest, OffsetKeepsIdentity)
{
    const AnnotationItem item = makeItem(ItemKind::rect, {{0, 0}, {10, 10}});
    const AnnotationItem moved = item.offsetBy(5, -3);
    EXPECT_EQ(moved.id, item.id);
    EXPECT_EQ(moved.points, (QList<QPointF>{{5, -3}, {15, 7}}));
    EXPECT_EQ(item.points.first(), QPointF(0, 0));
}

// Single keys map to tools, "R" among them; an unmapped key, an empty string and two characters
// give no tool.
TEST(AnnotationModelTest, ToolsFromKeys)
{
    struct Case {
        const char* key;
        std::optional<AnnotateTool> tool;
    };
    const Case cases[] = {
        {"f", AnnotateTool::pen},  {"o", AnnotateTool::ellipse}, {"x", AnnotateTool::laser}, {"R", AnnotateTool::rect},
        {"n", AnnotateTool::step}, {"z", std::nullopt},          {"", std::nullopt},         {"pp", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tools::fromKey(QString::fromLatin1(c.key)), c.tool) << c.key;

    EXPECT_EQ(label(AnnotateTool::redact), QStringLiteral("Blur / redact"));
    EXPECT_EQ(Tools::symbol(AnnotateTool::step), QStringLiteral("1.circle"));
    EXPECT_EQ(Tools::kind(AnnotateTool::highlighter), ItemKind::highlighter);
    EXPECT_FALSE(Tools::kind(AnnotateTool::eraser).has_value());
    // Thirteen tools in all, so adding or removing one changes this count.
    EXPECT_EQ(enumCases<AnnotateTool>().size(), 13u);
}

TEST(AnnotationModelTest, FontsFallBackToTheSystemFontAtTheSameSize)
{
    // Each design yields a font at the requested pixel size with a non-empty family. Bold maps to
    // ExtraBold and not bold to Medium.
    for (const auto& design : enumCases<TextDesign>()) {
        const QFont font = fontFor(design.value, 28, true);
        EXPECT_EQ(font.pixelSize(), 28);
        EXPECT_EQ(font.weight(), QFont::ExtraBold);
        EXPECT_FALSE(font.family().isEmpty());
    }
    EXPECT_EQ(fontFor(TextDesign::mono, 10, false).weight(), QFont::Medium);
}

} // namespace
} // namespace scrivio
