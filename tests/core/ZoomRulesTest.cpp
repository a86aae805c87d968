/*
 * Tests ZoomRules against worked numbers. usedLevel and scrolledLevel bound a level, and
 * sourceInPoints picks the area to magnify in lens or full-screen mode. sourceInPixels turns that
 * area into a whole-pixel crop, captureArea widens it by a margin, flipped mirrors rows, and
 * toggle decides what the zoom hotkey does. The rectangles follow from a 280-point lens on a 1920
 * by 1080 display.
 */
#include "core/zoom/ZoomRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Failures name rectangles rather than their bytes.
void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace scrivio {
namespace {

TEST(ZoomRulesTest, SourceRectangleInPixelsForBothModesAtCornersEdgesAndLevels)
{
    const QSizeF display(1920, 1080);
    const QSize picture(1920, 1080);
    // The lens source is a square of 280 / level points centred on the pointer, moved to stay
    // inside the display. At level 2 it is 140 points: the middle row starts at 960 - 70 = 890,
    // and a pointer at 1851 gives 1781, moved back to 1780. Full screen takes display / level, so
    // at 3x the top-right starts at 1920 - 640 = 1280. Pixels scale by pixelsPerPoint: 890 becomes
    // 1780.
    const struct {
        const char* what;
        bool fullScreen;
        QPointF pointer;
        double storedLevel;
        double pixelsPerPoint;
        QSizeF display;
        QSize picture;
        QRect expected;
    } rows[] = {
        {"lens in the middle", false, {960, 540}, 2, 1, display, picture, {890, 470, 140, 140}},
        {"lens at the bottom-left corner moves inward", false, {0, 0}, 2, 1, display, picture, {0, 0, 140, 140}},
        {"lens at the top-right corner moves inward",
         false,
         {1920, 1080},
         2,
         1,
         display,
         picture,
         {1780, 940, 140, 140}},
        {"lens at the left edge keeps its height in place",
         false,
         {10, 540},
         2,
         1,
         display,
         picture,
         {0, 470, 140, 140}},
        {"lens just inside the right edge", false, {1849, 540}, 2, 1, display, picture, {1779, 470, 140, 140}},
        {"lens one point further is moved back", false, {1851, 540}, 2, 1, display, picture, {1780, 470, 140, 140}},
        // 280 / 3 = 93.33: each edge goes out to the next whole pixel, so the two sides may differ.
        {"fractional edges grow to whole pixels", false, {100.5, 200.25}, 3, 1, display, picture, {53, 153, 95, 94}},
        {"a stored level below 1.1 is used as 1.1", false, {960, 540}, 0.5, 1, display, picture, {832, 412, 256, 256}},
        {"the lens at 8x", false, {960, 540}, 8, 1, display, picture, {942, 522, 36, 36}},
        {"full screen at the bottom-left starts at the picture's origin",
         true,
         {0, 0},
         2,
         1,
         display,
         picture,
         {0, 0, 960, 540}},
        {"full screen at the top-right ends at the picture's top-right",
         true,
         {1920, 1080},
         2,
         1,
         display,
         picture,
         {960, 540, 960, 540}},
        {"full screen in the middle", true, {960, 540}, 2, 1, display, picture, {480, 270, 960, 540}},
        {"full screen at 3x, top-right", true, {1920, 1080}, 3, 1, display, picture, {1280, 720, 640, 360}},
        {"full screen at the lowest used level", true, {0, 0}, 1, 1, display, picture, {0, 0, 1746, 982}},
        {"two pixels a point", false, {960, 540}, 2, 2, display, QSize(3840, 2160), {1780, 940, 280, 280}},
        {"two pixels a point, full screen at the top-right",
         true,
         {1920, 1080},
         2,
         2,
         display,
         QSize(3840, 2160),
         {1920, 1080, 1920, 1080}},
        // A lens wider than the display keeps its size: the crop is moved, never shrunk.
        {"a lens larger than the display stays whole",
         false,
         {100, 75},
         1.25,
         1,
         QSizeF(200, 150),
         QSize(200, 150),
         {0, 0, 224, 224}},
    };
    for (const auto& row : rows) {
        // A stored 1 is used as 1.1, so the lowest full-screen row is 1920 / 1.1 = 1745.45 points,
        // rounded out to 1746 pixels.
        const double level = ZoomRules::usedLevel(row.storedLevel);
        const QRectF points = ZoomRules::sourceInPoints(row.fullScreen, row.pointer, row.display, level, 280);
        EXPECT_EQ(ZoomRules::sourceInPixels(points, row.pixelsPerPoint, row.picture), row.expected) << row.what;
    }
}

TEST(ZoomRulesTest, TheFullScreenSourceKeepsThePointUnderThePointerInPlace)
{
    // The pointer maps onto itself when source.x = pointer.x * (1 - 1 / level); the tolerance only
    // absorbs floating-point error.
    for (const double level : {1.25, 2.0, 3.5, 8.0}) {
        const QPointF pointer(1500, 300);
        const QRectF source = ZoomRules::sourceInPoints(true, pointer, {1920, 1080}, level, 280);
        // The view shows source stretched to the display: the pointer's point must map onto itself.
        const QPointF shown((pointer.x() - source.x()) * level, (pointer.y() - source.y()) * level);
        EXPECT_NEAR(shown.x(), pointer.x(), 1e-9) << level;
        EXPECT_NEAR(shown.y(), pointer.y(), 1e-9) << level;
    }
}

TEST(ZoomRulesTest, CaptureAreaAndRowsFromTheTop)
{
    const QSize picture(1920, 1080);
    // The margin is added on every side and the result cut to the picture: 890 - 70 = 820 and 140
    // + 140 = 280, while at a corner one side is clipped, leaving 210.
    EXPECT_EQ(ZoomRules::captureArea({890, 470, 140, 140}, 70, picture), QRect(820, 400, 280, 280));
    EXPECT_EQ(ZoomRules::captureArea({0, 0, 140, 140}, 70, picture), QRect(0, 0, 210, 210)) << "cut at the edges";
    EXPECT_EQ(ZoomRules::captureArea({1780, 940, 140, 140}, 70, picture), QRect(1710, 870, 210, 210));
    EXPECT_EQ(ZoomRules::captureArea({0, 0, 1920, 1080}, 64, picture), QRect(0, 0, 1920, 1080));

    // flipped maps y to height - y - h: 1080 - 470 - 140 = 470, so a centred rectangle is
    // unchanged, and 0 becomes 980.
    EXPECT_EQ(ZoomRules::flipped({890, 470, 140, 140}, 1080), QRect(890, 470, 140, 140)) << "symmetric";
    EXPECT_EQ(ZoomRules::flipped({0, 0, 140, 100}, 1080), QRect(0, 980, 140, 100)) << "the bottom rows";
    EXPECT_EQ(ZoomRules::flipped({10, 980, 50, 100}, 1080), QRect(10, 0, 50, 100)) << "the top rows";
}

TEST(ZoomRulesTest, LevelsFromTheScrollGestureAndTheStore)
{
    double level = 2.0;
    // Five steps raise 2 to 3.25, so one step is 0.25.
    for (int i = 0; i < 5; ++i)
        level = ZoomRules::scrolledLevel(level, ZoomRules::kScrollStep);
    EXPECT_DOUBLE_EQ(level, 3.25) << "five steps up from 2";

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Results stay within 1.25 to 8, clamped after the step: 1.3 - 0.25 = 1.05 becomes 1.25, 20 -
    // 0.25 becomes 8, and NaN scrolls up to 1.5.
    const struct {
        double current, step, expected;
    } scrolls[] = {
        {7.9, 0.25, 8},     {8, 0.25, 8},   {1.3, -0.25, 1.25}, {1.25, -0.25, 1.25},
        {1.0, -0.25, 1.25}, {20, -0.25, 8}, {nan, 0.25, 1.5},
    };
    for (const auto& s : scrolls)
        EXPECT_DOUBLE_EQ(ZoomRules::scrolledLevel(s.current, s.step), s.expected) << s.current << " " << s.step;

    // usedLevel has a floor of 1.1 and no ceiling: 12 stays 12, while negatives and NaN become
    // 1.1.
    const struct {
        double stored, used;
    } stored[] = {{0.5, 1.1}, {1.1, 1.1}, {1.2, 1.2}, {3, 3}, {-4, 1.1}, {nan, 1.1}, {12, 12}};
    for (const auto& s : stored)
        EXPECT_DOUBLE_EQ(ZoomRules::usedLevel(s.stored), s.used) << s.stored;
}

TEST(ZoomRulesTest, ToggleStartsSwitchesInPlaceOrStops)
{
    using ZoomRules::Toggle;
    // A press in the active mode stops; a press in the other mode switches in place; with nothing
    // active either mode starts.
    const struct {
        bool active, activeFullScreen, fullScreen;
        Toggle expected;
    } rows[] = {
        {false, false, false, Toggle::start},    {false, false, true, Toggle::start},
        {true, false, false, Toggle::stop},      {true, true, true, Toggle::stop},
        {true, false, true, Toggle::switchMode}, {true, true, false, Toggle::switchMode},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ZoomRules::toggle(row.active, row.activeFullScreen, row.fullScreen), row.expected)
            << row.active << row.activeFullScreen << row.fullScreen;
}

} // namespace
} // namespace scrivio
