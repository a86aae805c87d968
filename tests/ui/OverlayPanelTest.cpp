/*
 * Tests OverlayPanel's conversion between global y-up frames and Qt geometry, what it registers
 * with the window system when shown, how it holds screen capture for panels left out of captures,
 * when it takes the keyboard, and its reuse after closing. Each test installs a fresh FakePlatform
 * and keeps a pointer to its window system, so records and counts start from nothing.
 */
#include "ui/overlay/OverlayPanel.h"

#include "platform/fake/FakePlatform.h"
#include "support/QuietOffscreen.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace scrivio {
namespace {

class OverlayPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto platform = std::make_unique<FakePlatform>();
        // The pointer is taken before the platform is moved into the singleton; it stays valid
        // because the object itself does not move.
        windows = &platform->fakeWindows();
        Platform::setInstance(std::move(platform));
    }
    // A new fake replaces this test's platform, so later tests never see its records or its
    // capture holds.
    void TearDown() override { Platform::setInstance(std::make_unique<FakePlatform>()); }

    FakeWindowSystem* windows = nullptr;
    test::QuietOffscreen quiet;
};

TEST_F(OverlayPanelTest, FrameIsGlobalYUpAndBecomesQtGeometryOnce)
{
    // The primary display is 1080 high: a frame 200 above its bottom edge reaches up to 250.
    OverlayPanel panel(QRectF(100, 200, 300, 50), Level::floating, false);
    // Qt's y is counted down from the top of the 1080-high primary display: 1080 − (200 + 50) =
    // 830. The second frame gives 1080 − (1000 + 80) = 0, while frame() still returns the y-up
    // rectangle it was given.
    EXPECT_EQ(panel.geometry(), QRect(100, 830, 300, 50));
    panel.setFrame(QRectF(2000, 1000, 40, 80));
    EXPECT_EQ(panel.geometry(), QRect(2000, 0, 40, 80));
    EXPECT_EQ(panel.frame(), QRectF(2000, 1000, 40, 80));
}

TEST_F(OverlayPanelTest, ShowingRegistersTheLevelAndTheInputAndRaises)
{
    // The third constructor argument is what the record reports as clickThrough after the panel is
    // shown.
    OverlayPanel panel(QRectF(0, 0, 100, 100), Level::cursor, true);
    panel.setNeverCaptured(true);
    // Settings made before show are only stored; the window system hears of them once the native
    // window exists.
    EXPECT_TRUE(windows->overlays().isEmpty()) << "nothing reaches the window system before the window exists";

    panel.show();
    QWindow* window = panel.windowHandle();
    ASSERT_NE(window, nullptr);
    const FakeWindowSystem::Record shown = windows->record(window);
    EXPECT_EQ(shown.level, Level::cursor);
    EXPECT_TRUE(shown.clickThrough);
    EXPECT_TRUE(shown.neverCaptured);
    // Showing raises the window once, makes it translucent and asks X11 window managers to leave
    // it alone.
    EXPECT_EQ(windows->raiseCount(), 1);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window->flags().testFlag(Qt::X11BypassWindowManagerHint));

    // With click-through off, an input region can be set. Turning click-through back on removes
    // that region from the record.
    panel.setClickThrough(false);
    EXPECT_FALSE(windows->record(window).clickThrough);
    panel.setInputRegion(QRegion(10, 10, 20, 20));
    EXPECT_EQ(windows->record(window).inputRegion, QRegion(10, 10, 20, 20));
    panel.setClickThrough(true);
    EXPECT_TRUE(windows->record(window).clickThrough);
    EXPECT_FALSE(windows->record(window).inputRegion.has_value());
}

TEST_F(OverlayPanelTest, ANeverCapturedPanelHoldsTheCaptureWhileItShows)
{
    FakeScreenGrabber& grabber = static_cast<FakePlatform&>(Platform::instance()).fakeCapture();
    OverlayPanel plain(QRectF(0, 0, 100, 100), Level::floating, true);
    plain.show();
    // A plain panel that is not left out of captures never holds the capture.
    EXPECT_FALSE(grabber.isHeld()) << "only windows that captures leave out";

    auto toast = std::make_unique<OverlayPanel>(QRectF(0, 0, 100, 100), Level::toast, true);
    toast->setNeverCaptured(true);
    EXPECT_FALSE(grabber.isHeld()) << "not while hidden";
    toast->show();
    EXPECT_TRUE(grabber.isHeld());
    // Showing an already visible panel does not add a second hold, so a single hide releases it.
    toast->show();
    toast->hide();
    EXPECT_FALSE(grabber.isHeld()) << "one hold however often it is shown";
    toast->show();
    // Showing again after the hide takes a new hold, the second in all.
    EXPECT_EQ(grabber.timesHeld(), 2);
    // Changing the setting while the panel is visible releases or takes the hold at once.
    toast->setNeverCaptured(false);
    EXPECT_FALSE(grabber.isHeld());
    toast->setNeverCaptured(true);
    EXPECT_TRUE(grabber.isHeld());
    // Destroying a visible, held panel releases its hold.
    toast.reset();
    EXPECT_FALSE(grabber.isHeld()) << "nor after it is gone";
}

TEST_F(OverlayPanelTest, OnlyAKeyPanelTakesTheKeyboard)
{
    OverlayPanel plain(QRectF(0, 0, 100, 100), Level::toolbar, false);
    plain.show();
    EXPECT_EQ(windows->keyboardWindow(), nullptr);
    // makeKey has no effect on a panel that does not allow the keyboard, which is the default.
    plain.makeKey();
    EXPECT_EQ(windows->keyboardWindow(), nullptr);

    OverlayPanel canvas(QRectF(0, 0, 100, 100), Level::annotate, false);
    EXPECT_FALSE(canvas.allowsKey());
    // Allowing the keyboard before show is enough for showing to hand the keyboard to this window.
    canvas.setAllowsKey(true);
    canvas.show();
    EXPECT_EQ(windows->keyboardWindow(), canvas.windowHandle());
}

TEST_F(OverlayPanelTest, HidingKeepsThePanelForReuse)
{
    OverlayPanel panel(QRectF(0, 0, 100, 100), Level::toast, true);
    panel.show();
    QWindow* window = panel.windowHandle();
    // Closing only hides the panel; the same QWindow comes back on the next show, registered at
    // the same level and raised a second time.
    panel.close();
    EXPECT_FALSE(panel.isVisible());
    panel.show();
    EXPECT_EQ(panel.windowHandle(), window);
    EXPECT_EQ(windows->record(window).level, Level::toast);
    EXPECT_EQ(windows->raiseCount(), 2);
}

} // namespace
} // namespace scrivio
