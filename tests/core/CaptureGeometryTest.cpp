/*
 * Checks how a global capture rectangle is placed on one display. regionSource turns the rectangle
 * into a display-local rectangle and a pixel size. devicePixels then places that on the display's
 * device-pixel geometry, and displayPixels sizes a whole display.
 */
#include "core/capture/CaptureGeometry.h"

#include <gtest/gtest.h>

namespace scrivio {
namespace {

TEST(CaptureGeometryTest, ARegionIsFoundOnItsDisplayInDevicePixels)
{
    // Frames are global points, y up from the bottom-left of the primary display; geometries are
    // Qt's, whose top-left corner is already in device pixels.
    const struct {
        const char* what;
        QRectF global;
        QRectF frame;
        QRect geometry;
        double dpr;
        QRectF local;
        QSize pixels;
        QRect device;
    } cases[] = {
        {"primary",
         {100, 980, 140, 50},
         {0, 0, 1920, 1080},
         {0, 0, 1920, 1080},
         1,
         {100, 50, 140, 50},
         {140, 50},
         {100, 50, 140, 50}},
        {"backing scale 2",
         {100, 480, 140, 50},
         {0, 0, 960, 540},
         {0, 0, 960, 540},
         2,
         {100, 10, 140, 50},
         {280, 100},
         {200, 20, 280, 100}},
        {"right-hand display, fractional",
         {2000, 100, 30.7, 20.2},
         {1920, 0, 1920, 1080},
         {1920, 0, 1920, 1080},
         1,
         {80, 959.8, 30.7, 20.2},
         {30, 20},
         {2000, 960, 30, 20}},
        {"display above the primary",
         {50, 1100, 60, 40},
         {0, 1080, 1280, 720},
         {0, -720, 1280, 720},
         1.5,
         {50, 660, 60, 40},
         {90, 60},
         {75, 270, 90, 60}},
        {"across the right edge",
         {1900, 500, 40, 40},
         {0, 0, 1920, 1080},
         {0, 0, 1920, 1080},
         1,
         {1900, 540, 40, 40},
         {40, 40},
         {1900, 540, 40, 40}},
        {"smaller than a pixel",
         {10, 10, 0.4, 0.3},
         {0, 0, 1920, 1080},
         {0, 0, 1920, 1080},
         1,
         {10, 1069.7, 0.4, 0.3},
         {1, 1},
         {10, 1070, 1, 1}},
    };
    // Traced with the display above the primary: local y is the frame height minus the rectangle's
    // offset above the frame's bottom minus its height, 720 - 20 - 40 = 660. The device corner is
    // the geometry corner plus local times the scale: 0 + 50 × 1.5 = 75 and -720 + 660 × 1.5 =
    // 270.
    for (const auto& c : cases) {
        const CaptureGeometry::RegionSource source = CaptureGeometry::regionSource(c.global, c.frame, c.dpr);
        EXPECT_NEAR(source.rect.x(), c.local.x(), 1e-9) << c.what;
        EXPECT_NEAR(source.rect.y(), c.local.y(), 1e-9) << c.what;
        EXPECT_EQ(source.rect.size(), c.local.size()) << c.what;
        // The pixel size is the size times the scale, cut down to whole pixels (30.7 gives 30),
        // but never below one. Both fractional device corners here move up to the next whole
        // pixel, as 959.8 becomes 960. The rectangle crossing the right edge is not clipped.
        EXPECT_EQ(source.pixels, c.pixels) << c.what;
        EXPECT_EQ(CaptureGeometry::devicePixels(source, c.geometry, c.dpr), c.device) << c.what;
    }
}

TEST(CaptureGeometryTest, AWholeDisplayKeepsItsCornerAndScalesItsSize)
{
    // The corner is kept and only the size is multiplied by the scale: 1280 × 1.5 = 1920.
    EXPECT_EQ(CaptureGeometry::displayPixels({1920, 0, 1920, 1080}, 1), QRect(1920, 0, 1920, 1080));
    EXPECT_EQ(CaptureGeometry::displayPixels({3840, 0, 1920, 1080}, 2), QRect(3840, 0, 3840, 2160));
    EXPECT_EQ(CaptureGeometry::displayPixels({0, 0, 1280, 720}, 1.5), QRect(0, 0, 1920, 1080));
}

} // namespace
} // namespace scrivio
