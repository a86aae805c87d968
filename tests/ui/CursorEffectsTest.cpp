/*
 * Drives the cursor overlay controller against two 1920×1080 offscreen displays and checks the
 * effects by reading single pixels grabbed from each display's overlay view. Each test gets a
 * fresh controller built on a manual clock, so time moves only when the test advances it and, for
 * the fade, calls the session's tick. Pointer moves and button presses reach the session as events
 * injected through the fake input. That input only arrives while a session exists and has
 * subscribed. The tests cover window setup and teardown, point location, the spotlight, clicks,
 * partial repaints, restyling, fading at rest and the fallback without a compositor.
 */
#include "core/Screens.h"
#include "platform/fake/FakePlatform.h"
#include "support/FakePlatformFixture.h"
#include "support/QuietOffscreen.h"
#include "support/TestSupport.h"
#include "ui/cursor/CursorEffectsSession.h"
#include "ui/cursor/CursorOverlayController.h"
#include "ui/cursor/CursorOverlayView.h"
#include "ui/overlay/OverlayPanel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>

namespace scrivio {
namespace {

// The cursor effects on two offscreen displays side by side (two-screens.json), with the fake
// platform's pointer and input, and a clock the test moves.
class CursorEffectsTest : public test::FakePlatformFixture {
protected:
    void SetUp() override
    {
        // The base fixture sets up the fake platform and screens first, and the controller is
        // created only after that.
        FakePlatformFixture::SetUp();
        controller = std::make_unique<CursorOverlayController>(clock);
    }
    void TearDown() override
    {
        // The controller, and with it any session and overlay windows, goes before the base
        // fixture tears down the fake platform.
        controller.reset();
        FakePlatformFixture::TearDown();
    }

    // Index 0 is the left display and 1 the right one, in the order QGuiApplication::screens()
    // lists them.
    static quint32 display(int index) { return Screens::displayID(QGuiApplication::screens().at(index)); }
    // The controller's session is dereferenced here, so this can only be called while an effect is
    // on.
    CursorOverlayView* view(int index) const { return controller->session()->viewOn(display(index)); }
    // The view's pixel at a point of its display (y up), as it paints it now.
    QRgb pixel(int index, QPointF at) const
    {
        CursorOverlayView* v = view(index);
        // Converts y-up display points to the widget's y-down rows: on the 1080-high view, {500,
        // 900} reads row 180.
        return v->grab(QRect(QPoint(int(at.x()), int(v->height() - at.y())), QSize(1, 1))).toImage().pixel(0, 0);
    }
    void input(InputEvent::Type type, InputEvent::Button button = InputEvent::Button::left)
    {
        // Only the type and button are set, and the rest keeps its defaults; the injected event
        // reaches the session only if it has subscribed to that type.
        InputEvent event;
        event.type = type;
        event.button = button;
        fake->fakeInput().inject(event);
    }

    test::ManualClock clock;
    std::unique_ptr<CursorOverlayController> controller;
};

TEST_F(CursorEffectsTest, AnOverlayPerDisplayWhileAnEffectIsOnAndNothingAfter)
{
    // No effect is on yet, so there is no session and no input subscription.
    EXPECT_FALSE(controller->session());
    EXPECT_TRUE(fake->fakeInput().wanted() == InputEventTypes()) << "nobody listens";
    controller->setSpotlightOn(true);
    ASSERT_TRUE(controller->session());
    ASSERT_EQ(controller->windowNumbers().size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The view's top-level window is the overlay panel whose level, click-through and capture
        // flags are checked here.
        const auto* panel = static_cast<const OverlayPanel*>(view(i)->window());
        EXPECT_EQ(panel->level(), Level::cursor);
        EXPECT_TRUE(panel->isClickThrough());
        EXPECT_FALSE(panel->isNeverCaptured()) << "recordings and screen sharing see the effects";
        EXPECT_EQ(panel->geometry(), QGuiApplication::screens().at(i)->geometry());
    }
    // The spotlight needs pointer motion to follow the pointer.
    EXPECT_TRUE(fake->fakeInput().wanted().testFlag(InputEvent::Type::motion));

    // The session stays alive while either effect is on and goes only when the last one is turned
    // off.
    controller->setHighlightOn(true);
    controller->setSpotlightOn(false);
    EXPECT_TRUE(controller->session()) << "the highlight is still on";
    controller->setHighlightOn(false);
    EXPECT_FALSE(controller->session());
    EXPECT_TRUE(controller->windowNumbers().isEmpty());
    EXPECT_TRUE(fake->fakeInput().wanted() == InputEventTypes()) << "the subscription went with the session";
}

TEST_F(CursorEffectsTest, LocateFindsTheFirstDisplayHoldingThePoint)
{
    // The rows pin the edges: x 1919.5 is still on the left display and 1920 is local x 0 on the
    // right one; y 0.5 and y 1080 are inside but y 0 is not; -1 and 3840 are on no display.
    const struct {
        QPointF global;
        std::optional<int> screen;
        QPointF local;
    } rows[] = {
        {{0, 0.5}, 0, {0, 0.5}},         {{10, 1080}, 0, {10, 1080}},  {{10, 0}, std::nullopt, {}},
        {{1919.5, 10}, 0, {1919.5, 10}}, {{1920, 10}, 1, {0, 10}},     {{3839, 1079}, 1, {1919, 1079}},
        {{3840, 10}, std::nullopt, {}},  {{-1, 10}, std::nullopt, {}},
    };
    for (const auto& row : rows) {
        const auto located = CursorEffectsSession::locate(row.global);
        // Asserting here means a row that should have been located is never dereferenced when it
        // was not.
        ASSERT_EQ(located.has_value(), row.screen.has_value()) << row.global.x() << "," << row.global.y();
        if (!located)
            continue;
        EXPECT_EQ(located->display, display(*row.screen));
        EXPECT_EQ(located->local, row.local);
    }
}

TEST_F(CursorEffectsTest, TheSpotlightDimsAroundThePointerAndAllOfTheOtherDisplay)
{
    controller->setSpotlightOn(true);
    // The pointer starts at {500, 500}; the point 400 above it lies outside the hole.
    const QRgb hole = pixel(0, {500, 500});
    const QRgb dim = pixel(0, {500, 900});
    EXPECT_EQ(qAlpha(hole), 0) << "clear at the pointer";
    // 0.65 × 255 ≈ 165.75, with a tolerance of 2.
    EXPECT_NEAR(qAlpha(dim), 0.65 * 255, 2) << "black at spOpacity";
    EXPECT_NEAR(qAlpha(pixel(1, {500, 500})), 0.65 * 255, 2) << "the display without the pointer is dimmed";

    // Global x 2420 is local x 500 on the right display (2420 − 1920).
    fake->fakeWindows().setPointer({2420, 500});
    // The clock moves before the move, so the motion happens at a later time than the last one.
    clock.advance(0.01);
    input(InputEvent::Type::motion);
    EXPECT_EQ(qAlpha(pixel(1, {500, 500})), 0) << "the hole follows to the other display";
    EXPECT_NEAR(qAlpha(pixel(0, {500, 500})), 0.65 * 255, 2);
}

TEST_F(CursorEffectsTest, ClicksBurstInTheirColourAndAHeldButtonTintsTheHighlight)
{
    controller->setHighlightOn(true);
    // Yellow (#FFD60A) has nearly as much green as red; the right-click red (#FF453A) little.
    const auto tinted = [](QRgb p) { return qGreen(p) < qRed(p) / 2; };
    EXPECT_FALSE(tinted(pixel(0, {500, 500}))) << "the highlight's yellow";

    // The second argument marks a button as held at the pointer, and the tint lasts as long as
    // this reports it held.
    fake->fakeWindows().setPointer({500, 500}, true);
    // A right button, so both the tint and the burst use the right-click colour.
    input(InputEvent::Type::buttonDown, InputEvent::Button::right);
    EXPECT_TRUE(tinted(pixel(0, {500, 500}))) << "tinted in the right-click colour while held";
    // The ripple's outline, 0.4 of 60 points wide when it starts: its edge 12 points from the pointer.
    EXPECT_GT(qAlpha(pixel(0, {512, 500})), 0) << "a burst at the click";

    // The release is never seen, but the next move finds no button held.
    fake->fakeWindows().setPointer({500, 500}, false);
    // Half a second is long enough that the ripple started by the click has ended by the next
    // move.
    clock.advance(0.5);
    input(InputEvent::Type::motion);
    EXPECT_FALSE(tinted(pixel(0, {500, 500}))) << "no tint left behind";
    // 60 points right of the pointer, where a ripple still growing would show.
    EXPECT_EQ(qAlpha(pixel(0, {560, 500})), 0) << "the burst has ended";

    controller->setHighlightOn(false);
    controller->setSpotlightOn(true);
    // The button defaults to left. The point 12 points away is inside the spotlight's clear hole,
    // so any alpha there would come from a burst.
    input(InputEvent::Type::buttonDown);
    EXPECT_EQ(qAlpha(pixel(0, {512, 500})), 0) << "the spotlight alone shows no bursts";
}

// Records what a widget repaints.
class PaintRecorder final : public QObject {
public:
    // The union of every region the filtered widget was asked to paint.
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the widget still handle the paint event.
        return false;
    }
};

TEST_F(CursorEffectsTest, AMoveRepaintsTheOldAndTheNewPlaceOnly)
{
    // Each pass turns on one effect alone and turns it off at the end, so the second pass starts
    // from no session.
    for (const bool spotlight : {false, true}) {
        SCOPED_TRACE(spotlight ? "spotlight" : "highlight");
        controller->setHighlightOn(!spotlight);
        controller->setSpotlightOn(spotlight);
        // Flushes the paints from the view being shown before the recorder is installed, so only
        // the move's repaint is recorded.
        QApplication::processEvents();
        PaintRecorder recorder;
        view(0)->installEventFilter(&recorder);
        fake->fakeWindows().setPointer({540, 520});
        clock.advance(0.01);
        input(InputEvent::Type::motion);
        // Delivers the repaint that the move scheduled.
        QApplication::processEvents();
        view(0)->removeEventFilter(&recorder);

        const QRect bounds = recorder.painted.boundingRect();
        // The bounding box must stay under 5% of the display, 0.05 × 1920 × 1080 = 103,680 square
        // pixels.
        EXPECT_LT(double(bounds.width()) * bounds.height(), 0.05 * 1920 * 1080) << "never the whole display";
        // Both places, in the widget's y-down pixels.
        EXPECT_TRUE(recorder.painted.contains(QPoint(500, 1080 - 500))) << "the old place";
        EXPECT_TRUE(recorder.painted.contains(QPoint(540, 1080 - 520))) << "the new place";
        // Puts the pointer back at {500, 500} so the next pass moves from the same old place.
        fake->fakeWindows().setPointer({500, 500});
        clock.advance(0.01);
        input(InputEvent::Type::motion);
        controller->setHighlightOn(false);
        controller->setSpotlightOn(false);
    }
}

TEST_F(CursorEffectsTest, APreferenceChangeRestylesAtOnce)
{
    controller->setHighlightOn(true);
    Prefs::setString(Pref::hlColor, QStringLiteral("#00FF00"));
    // The test calls refreshStyle itself after writing the preference and before reading the
    // pixel.
    controller->refreshStyle();
    const QRgb p = pixel(0, {500, 500});
    // std::hex prints the failing pixel in hexadecimal.
    EXPECT_GT(qGreen(p), 2 * qRed(p)) << std::hex << p;
}

TEST_F(CursorEffectsTest, AtRestTheHighlightFadesOutAndComesBackAtTheFirstMove)
{
    // Set before the highlight goes on, so the session starts with hiding enabled.
    Prefs::setBool(Pref::hlHideInactive, true);
    controller->setHighlightOn(true);
    ASSERT_GT(qAlpha(pixel(0, {500, 500})), 0);
    // 1.6 s passes the 1.5 s of rest, and the tick starts the fade; the next 0.3 s and tick finish
    // it.
    clock.advance(1.6);
    controller->session()->tick();
    clock.advance(0.3);
    controller->session()->tick();
    EXPECT_EQ(qAlpha(pixel(0, {500, 500})), 0) << "faded out after 1.5 s at rest";

    // A move 20 points right, followed by another 0.3 s and a tick, lets the highlight fade back
    // in at its new place.
    fake->fakeWindows().setPointer({520, 500});
    clock.advance(0.3);
    input(InputEvent::Type::motion);
    clock.advance(0.3);
    controller->session()->tick();
    EXPECT_GT(qAlpha(pixel(0, {520, 500})), 0) << "back at the first move";
}

TEST_F(CursorEffectsTest, WithoutACompositorOnlyTheOutlineShowsAndOnlyOnTheDisplayWithThePointer)
{
    // Turned off before the highlight goes on, so the panels are built for the case without a
    // compositor.
    fake->fakeWindows().setCompositor(false);
    controller->setHighlightOn(true);
    const auto* left = static_cast<const OverlayPanel*>(view(0)->window());
    const auto* right = static_cast<const OverlayPanel*>(view(1)->window());
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(right->isVisible()) << "a shapeless window would show all black";
    // The recorded window shape is in y-down pixels. x 530 is 30 points right of the pointer, on
    // the ring, and x 500 is its centre.
    const QRegion shape = fake->fakeWindows().record(left->windowHandle()).visibleShape;
    EXPECT_TRUE(shape.contains(QPoint(530, 1080 - 500))) << "the ring at the outline";
    EXPECT_FALSE(shape.contains(QPoint(500, 1080 - 500))) << "what is under the pointer stays visible";
}

} // namespace
} // namespace scrivio
