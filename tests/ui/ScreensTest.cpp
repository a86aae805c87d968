/*
 * Checks how Screens picks a display. firstContaining is driven by a table of points against two
 * side-by-side frames in y-up coordinates. withMouse runs on the two offscreen displays, with the
 * pointer placed through the fake window system. In y-up frames the left and top edges are
 * inclusive and the right and bottom edges are exclusive, so a point on a shared edge belongs to
 * exactly one display.
 */
#include "core/Screens.h"

#include "platform/fake/FakePlatform.h"
#include "ui/overlay/ScreenUnderPointer.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace scrivio {
namespace {

// Two displays side by side, y up: left [0, 1920) × (0, 1080], right [1920, 3840) × (0, 1080].
const QList<QRectF> kSideBySide{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1920, 1080)};

// One row per point; name becomes the test's name, and an empty screen means no frame contains the
// point.
struct ContainmentCase {
    const char* name;
    QPointF point;
    std::optional<qsizetype> screen;
};

class ScreenContainment : public ::testing::TestWithParam<ContainmentCase> {};

TEST_P(ScreenContainment, FollowsTheUnflippedRule)
{
    // Returns the index of the first matching frame in list order, or nullopt.
    EXPECT_EQ(Screens::firstContaining(kSideBySide, GetParam().point), GetParam().screen);
}

// x = 1920 is the right frame's inclusive left edge and the left frame's excluded right edge, so
// it goes to index 1. y = 1080 is the top edge of both frames and counts as inside, while y = 0 is
// the excluded bottom edge.
INSTANTIATE_TEST_SUITE_P(SideBySide, ScreenContainment,
                         ::testing::Values(ContainmentCase{"inside_left", {100, 500}, 0},
                                           ContainmentCase{"inside_right", {3000, 500}, 1},
                                           ContainmentCase{"boundary_belongs_to_the_right", {1920, 500}, 1},
                                           ContainmentCase{"just_left_of_the_boundary", {1919.5, 500}, 0},
                                           ContainmentCase{"left_edge_inclusive", {0, 500}, 0},
                                           ContainmentCase{"right_edge_exclusive", {3840, 500}, std::nullopt},
                                           ContainmentCase{"top_edge_inclusive", {100, 1080}, 0},
                                           ContainmentCase{"bottom_edge_exclusive", {100, 0}, std::nullopt},
                                           ContainmentCase{"above_every_screen", {100, 1200}, std::nullopt},
                                           ContainmentCase{"left_of_every_screen", {-1, 500}, std::nullopt}),
                         [](const ::testing::TestParamInfo<ContainmentCase>& row) {
                             // gtest builds test names from this string, so every row needs a
                             // distinct name made only of letters, digits and underscores.
                             return std::string(row.param.name);
                         });

TEST(ScreenContainment, OverlappingFramesGiveTheFirstInListOrder)
{
    // Both frames contain every point, so only list order decides.
    const QList<QRectF> mirrored{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)};
    EXPECT_EQ(Screens::firstContaining(mirrored, {10, 10}), 0);
}

// The test runs on two offscreen displays, LEFT and RIGHT, as kSideBySide describes.
class WithMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the cases below and kSideBySide assume exactly these two displays.
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with offscreen:configfile=two-screens.json";
        auto platform = std::make_unique<FakePlatform>();
        // Kept before ownership moves into Platform; it becomes dangling once TearDown installs
        // another platform.
        windows = &platform->fakeWindows();
        Platform::setInstance(std::move(platform));
    }
    void TearDown() override { Platform::setInstance(std::make_unique<FakePlatform>()); }

    FakeWindowSystem* windows = nullptr;
};

TEST_F(WithMouse, IsTheScreenUnderThePointerElseThePrimary)
{
    // 1920 sits on the right display's inclusive left edge and 1919 just left of it. 5000 is
    // beyond both displays, so the primary (LEFT) is used.
    const struct {
        QPointF pointer;
        const char* screen;
    } cases[] = {
        {{1920, 540}, "RIGHT"}, {{1919, 540}, "LEFT"}, {{5000, 540}, "LEFT"}, // outside every screen: the primary one
    };
    for (const auto& c : cases) {
        windows->setPointer(c.pointer);
        // Checked first so the name lookup below never dereferences null.
        ASSERT_NE(Screens::withMouse(), nullptr);
        EXPECT_EQ(Screens::withMouse()->name(), QString::fromLatin1(c.screen)) << c.pointer.x();
    }
}

} // namespace
} // namespace scrivio
