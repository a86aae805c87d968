/*
 * Checks where the annotation toolbar, its second row and its collapsed pill are placed, and when
 * the bar folds and unfolds. ToolbarGeometry is a set of pure functions over rects with y growing
 * upward, so 'at bottom' means a small y and a frame's top is y + height. ToolbarCollapse keeps
 * state between polls: the moment the pointer went far, which update() sets and clears. Its tests
 * feed it one Input per poll and read back the action.
 */
#include "core/annotate/ToolbarGeometry.h"

#include "core/annotate/ToolbarCollapse.h"

#include <gtest/gtest.h>

namespace scrivio {
namespace {

namespace tg = ToolbarGeometry;

// A 1920 × 1080 display with a 40-point panel along its bottom.
const QRectF kVisible(0, 40, 1920, 1040);

// The visible capsules sit 10 points inside every window.
double capsuleGap(const QRectF& lower, const QRectF& upper)
{
    // For the bottom bar and its row: (94 + 10) − (52 + 56 − 10) = 104 − 98 = 6.
    return (upper.y() + 10) - (lower.y() + lower.height() - 10);
}

TEST(ToolbarGeometryTest, TheMainBarSitsTwelvePointsInFromTheScreenEdgeCentred)
{
    // Centring 401 points in 1920 gives 759.5, which becomes 760; on the display at x −1920 the
    // same width starts at −1160.5, which becomes −1161. The bar sits 12 points in: y 40 + 12 = 52
    // at the bottom, 1080 − 12 − 56 = 1012 at the top.
    const struct {
        const char* what;
        QSizeF size;
        QRectF visible;
        bool atBottom;
        QRectF expected;
    } cases[] = {
        {"bottom, a half point rounds up", {401, 56}, kVisible, true, {760, 52, 401, 56}},
        {"top", {400, 56}, kVisible, false, {760, 1012, 400, 56}},
        {"left of the primary: halves away from zero", {401, 56}, {-1920, 0, 1920, 1080}, true, {-1161, 12, 401, 56}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tg::mainFrame(c.size, c.visible, c.atBottom), c.expected) << c.what;
}

TEST(ToolbarGeometryTest, TheRowSitsOnTheScreenSideSixPointsApartAndInsideTheScreen)
{
    const QRectF bottomBar(760, 52, 400, 56);
    const QRectF topBar(760, 1012, 400, 56);
    // The row is centred on the bar: 960 − 150.5 = 809.5, which becomes 810.
    const QRectF bottomRow = tg::rowFrame({301, 46}, bottomBar, kVisible, true);
    EXPECT_EQ(bottomRow, QRectF(810, 94, 301, 46));
    EXPECT_EQ(capsuleGap(bottomBar, bottomRow), 6);
    const QRectF topRow = tg::rowFrame({300, 46}, topBar, kVisible, false);
    EXPECT_EQ(topRow, QRectF(810, 980, 300, 46));
    EXPECT_EQ(capsuleGap(topRow, topBar), 6);

    // A bar from 1700 to 1900 centres its 300-point row at 1650, past the right edge at 1920, so
    // the row moves to 1620; one centred at 60 would start at −90 and moves to 0. A row wider than
    // the screen keeps its right edge on the screen's: 1920 − 2000 = −80.
    const struct {
        const char* what;
        QRectF bar;
        double width;
        double expectedX;
    } edges[] = {
        {"near the right edge: pushed left", {1700, 52, 200, 56}, 300, 1620},
        {"near the left edge: pushed right", {-40, 52, 200, 56}, 300, 0},
        {"wider than the screen: aligned right", {760, 52, 400, 56}, 2000, -80},
    };
    for (const auto& e : edges)
        EXPECT_EQ(tg::rowFrame({e.width, 46}, e.bar, kVisible, true).x(), e.expectedX) << e.what;
}

TEST(ToolbarGeometryTest, ARefitKeepsTheScreenSideEdgeAndTheCentreWithinTheVisibleFrame)
{
    // The bar keeps its screen-side edge and its centre: at the top, edge 1068 stays, so 80 tall
    // starts at 988; at the bottom, 500 wide centred at 960 starts at 710, or at 1420 where 1950
    // would pass the right edge. A frame below the visible bottom moves up to 40. A width of 10
    // and a change of half a point or less both give nullopt.
    const struct {
        const char* what;
        QRectF bar;
        QSizeF size;
        bool atBottom;
        std::optional<QRectF> expected;
    } cases[] = {
        {"wider at the bottom", {760, 52, 400, 56}, {500, 56}, true, QRectF(710, 52, 500, 56)},
        {"taller at the top keeps the top edge", {760, 1012, 400, 56}, {400, 80}, false, QRectF(760, 988, 400, 80)},
        {"at the right edge", {1500, 52, 400, 56}, {500, 56}, true, QRectF(1420, 52, 500, 56)},
        {"dragged below the visible frame", {760, 20, 400, 56}, {400, 60}, true, QRectF(760, 40, 400, 60)},
        {"not laid out yet", {760, 52, 400, 56}, {10, 56}, true, std::nullopt},
        {"within half a point", {760, 52, 400, 56}, {400.5, 55.5}, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tg::refit(c.size, c.bar, kVisible, c.atBottom), c.expected) << c.what;
}

TEST(ToolbarGeometryTest, ThePillSitsCentredAgainstTheBarsOuterEdge)
{
    // The pill centres on the bar and lines up with its outer edge: 960 − 30.5 becomes 930, and at
    // the top 1068 − 40 = 1028.
    EXPECT_EQ(tg::pillFrame({61, 40}, {760, 52, 400, 56}, true), QRectF(930, 52, 61, 40));
    EXPECT_EQ(tg::pillFrame({60, 40}, {760, 1012, 400, 56}, false), QRectF(930, 1028, 60, 40));
    // The rect moves by the given amount towards the bar's screen edge: down for the bottom, up
    // for the top.
    EXPECT_EQ(tg::towardsEdge({0, 100, 10, 10}, 8, true).y(), 92);
    EXPECT_EQ(tg::towardsEdge({0, 100, 10, 10}, 8, false).y(), 108);
}

TEST(ToolbarGeometryTest, DistancesAreMeasuredToTheCapsuleInsideTheMargin)
{
    const QRectF frame(0, 0, 100, 50); // capsule 10..90 × 10..40
    EXPECT_EQ(tg::distanceToCapsule({50, 25}, frame), 0);
    // The capsule spans 10..90 × 10..40: the point at x 5 is 5 left of it, the one at y 100 is 60
    // above it, and beyond a corner the distance is diagonal.
    EXPECT_EQ(tg::distanceToCapsule({5, 25}, frame), 5);
    EXPECT_EQ(tg::distanceToCapsule({50, 100}, frame), 60);
    EXPECT_DOUBLE_EQ(tg::distanceToCapsule({130, 80}, frame), std::hypot(40, 40));

    const QRectF screens[] = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
    // The bar spans 1800 to 2200: 120 points on the first display and 280 on the second, so index
    // 1; a bar on no display gives nullopt.
    EXPECT_EQ(tg::screenOf({1800, 50, 400, 56}, screens), 1) << "most of it on the right-hand display";
    EXPECT_EQ(tg::screenOf({5000, 50, 400, 56}, screens), std::nullopt);
}

// The bar 12 points above a display's bottom edge; its capsule's top is at y 98.
class ToolbarCollapseTest : public ::testing::Test {
protected:
    static constexpr double kShownAt = 100;

    // The pointer straight above the capsule at this distance, this long after showing.
    ToolbarCollapse::Action poll(double distance, double sinceShown, bool collapsed = false)
    {
        ToolbarCollapse::Input input;
        input.pointer = {960, 98 + distance};
        input.now = kShownAt + sinceShown;
        input.shownAt = kShownAt;
        input.collapsed = collapsed;
        input.target = {760, 52, 400, 56};
        return rule.update(input);
    }

    ToolbarCollapse rule;
};

using Action = ToolbarCollapse::Action;

TEST_F(ToolbarCollapseTest, TheBarFoldsOnlyAfterThePointerStayedFarForMoreThanHalfASecond)
{
    // Far means more than 120 points. Once far is seen after the opening 1.2 s the wait starts,
    // and the bar folds when 0.5 s have passed: the wait starts at 2.0, so 2.4 is too soon and 2.5
    // folds. The fold clears farSince.
    EXPECT_EQ(poll(121, 2.0), Action::none);
    EXPECT_EQ(poll(121, 2.4), Action::none) << "far for 0.4 s";
    EXPECT_EQ(poll(121, 2.5), Action::collapse) << "far for 0.5 s";
    EXPECT_FALSE(rule.farSince());

    EXPECT_EQ(poll(120, 2.0), Action::none);
    EXPECT_EQ(poll(120, 3.0), Action::none) << "120 points is still near";

    EXPECT_EQ(poll(200, 4.0), Action::none);
    // 100 points is near, which clears the wait, so it starts again at 4.5 and folds at 5.0.
    EXPECT_EQ(poll(100, 4.3), Action::none) << "coming back starts the wait afresh";
    EXPECT_EQ(poll(200, 4.5), Action::none);
    EXPECT_EQ(poll(200, 4.9), Action::none);
    EXPECT_EQ(poll(200, 5.0), Action::collapse);
}

TEST_F(ToolbarCollapseTest, TheFoldedBarOpensOnlyWhenThePointerComesWithinSeventyPoints)
{
    // Unfolding needs less than 70 points; between 70 and 120 neither action is taken, so the bar
    // does not flap at one distance.
    EXPECT_EQ(poll(100, 3, true), Action::none);
    EXPECT_EQ(poll(70, 3.1, true), Action::none);
    EXPECT_EQ(poll(69, 3.2, true), Action::expand);
    EXPECT_EQ(poll(0, 3.3, true), Action::expand);
}

TEST_F(ToolbarCollapseTest, NeverWithinTheFirstSecondsAfterShowing)
{
    for (const double t : {0.0, 0.6, 1.0, 1.15})
        EXPECT_EQ(poll(500, t), Action::none) << t;
    EXPECT_FALSE(rule.farSince()) << "the wait starts only after the first 1.2 s";
    EXPECT_EQ(poll(500, 1.25), Action::none);
    EXPECT_EQ(poll(500, 1.71), Action::collapse);
    // A folded bar unfolds during the opening seconds too; the grace period holds back only
    // folding.
    EXPECT_EQ(poll(500, 0.5, true), Action::expand) << "shown again just now";
}

TEST_F(ToolbarCollapseTest, HeldOpenOrTurnedOffTheBarOpensAtTheNextPoll)
{
    const struct {
        const char* what;
        bool heldOpen;
        bool autoCollapse;
    } cases[] = {{"held open", true, true}, {"preference off", false, false}};
    for (const auto& c : cases) {
        ToolbarCollapse::Input input;
        input.pointer = {960, 2000};
        input.now = kShownAt + 10;
        input.shownAt = kShownAt;
        input.target = {760, 52, 400, 56};
        input.heldOpen = c.heldOpen;
        input.autoCollapse = c.autoCollapse;
        input.collapsed = true;
        // Held open or with auto-collapse off, a folded bar unfolds with the pointer 1902 points
        // away. While unfolded no wait starts, so farSince stays empty at every later poll, for
        // both cases on the same rule object.
        EXPECT_EQ(rule.update(input), Action::expand) << c.what;
        input.collapsed = false;
        for (const double later : {0.0, 1.0, 2.0}) {
            input.now = kShownAt + 10 + later;
            EXPECT_EQ(rule.update(input), Action::none) << c.what;
        }
        EXPECT_FALSE(rule.farSince()) << c.what;
    }
}

} // namespace
} // namespace scrivio
