/*
 * Tests the presentation timer and its pill view: where the pill first appears, ticking only while
 * it is visible, repainting only when the label changes, starting from zero each time it is shown,
 * clicks versus drags, the remembered place, the right-click menu, the countdown overrun sound,
 * the shape without a compositor, and the pill's size and colours. The fixture puts the toast on a
 * manual timing and the timer on a manual clock. run() moves that clock and calls tick() directly,
 * so no real timer events are needed.
 */
#include "ui/timer/PresentationTimer.h"

#include "core/settings/Prefs.h"
#include "core/timer/TimerPlacement.h"
#include "platform/fake/FakePlatform.h"
#include "support/FakePlatformFixture.h"
#include "support/ManualTime.h"
#include "support/QuietOffscreen.h"
#include "support/TestSupport.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/timer/TimerPill.h"
#include "ui/timer/TimerPillView.h"
#include "ui/toast/Toast.h"
#include "ui/toast/ToastView.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace scrivio {
namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Counts paint events on the watched widget and returns false, so the widget still receives
    // and handles them.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The timer on two offscreen displays side by side (two-screens.json), with a clock the test moves
// and the fake platform's pointer and sounds.
class PresentationTimerTest : public test::FakePlatformFixture {
protected:
    void SetUp() override
    {
        FakePlatformFixture::SetUp();
        Toast::resetForTesting(time.timing());
        timer = std::make_unique<PresentationTimer>(clock);
    }
    void TearDown() override
    {
        timer.reset();
        Toast::resetForTesting();
        FakePlatformFixture::TearDown();
    }

    // Both return null while the timer is hidden, because hiding destroys the pill.
    OverlayPanel* panel() const { return timer->pill() ? timer->pill()->panel() : nullptr; }
    TimerPillView* view() const { return timer->pill() ? timer->pill()->view() : nullptr; }
    // Runs the ticker's work for that long.
    void run(double seconds)
    {
        // Each step moves the clock by a quarter second and ticks once. The half-step margin
        // rounds the count to the nearest step: run(0.75) ticks 3 times and run(60.25) ticks 241
        // times.
        for (double t = 0; t + 0.125 < seconds; t += 0.25) {
            clock.advance(0.25);
            timer->tick();
        }
    }
    // A left-button press at a point of the pill, moves by the offsets, and a release where the last
    // one ended (global Qt points, y down).
    void pressAndMove(QList<QPointF> offsets)
    {
        const QPointF local(20, 15);
        // The press happens at a fixed local point of the pill, and its global position comes from
        // the panel's Qt geometry (y down).
        const QPointF global = panel()->geometry().topLeft() + local;
        QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &down);
        QPointF last = global;
        for (const QPointF offset : offsets) {
            last = global + offset;
            QMouseEvent move(QEvent::MouseMove, local + offset, last, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view(), &move);
        }
        // The release keeps the press's local point but carries the global position of the last
        // move.
        QMouseEvent up(QEvent::MouseButtonRelease, local, last, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view(), &up);
    }
    static QString toastText()
    {
        OverlayPanel* toast = Toast::panel();
        const auto* view = toast && toast->isVisible() ? toast->findChild<ToastView*>() : nullptr;
        return view ? view->text() : QString();
    }
    QStringList menuTitles()
    {
        // Takes ownership of the menu returned for each call and lists it: separators as "—",
        // checked items with " ✓" appended.
        std::unique_ptr<QMenu> menu(timer->menu());
        QStringList titles;
        for (const QAction* action : menu->actions())
            titles << (action->isSeparator()
                           ? QStringLiteral("—")
                           : action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString()));
        return titles;
    }
    void choose(const QString& title)
    {
        std::unique_ptr<QMenu> menu(timer->menu());
        // Triggers the first item whose text matches exactly and records a test failure if there
        // is none.
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action->trigger();
        ADD_FAILURE() << "no item " << title.toStdString();
    }

    test::QuietOffscreen quiet;
    test::ManualTime time;
    test::ManualClock clock;
    std::unique_ptr<PresentationTimer> timer;
};

TEST_F(PresentationTimerTest, ShowsAStopwatchAtTheTopRightOfTheDisplayUnderThePointer)
{
    fake->fakeWindows().setPointer({2500, 500});
    timer->setVisible(true);
    ASSERT_TRUE(timer->isVisible());
    EXPECT_EQ(timer->model().label(), QStringLiteral("00:00"));
    EXPECT_EQ(timer->model().mode(), TimerMode::stopwatch);
    EXPECT_EQ(toastText(), QStringLiteral("Timer started · click to pause, right-click for options"));
    EXPECT_EQ(Toast::panel()->findChild<ToastView*>()->symbol(), QStringLiteral("stopwatch"));

    const QRectF frame = panel()->frame();
    EXPECT_EQ(frame.size(), QSizeF(view()->sizeHint()));
    // Top right of the second display: the right edge is 24 in from 3840, and in y-up terms the
    // top edge is 16 below 1080.
    EXPECT_EQ(frame.x() + frame.width(), 3840 - 24);
    EXPECT_EQ(frame.y() + frame.height(), 1080 - 16);
    EXPECT_EQ(panel()->windowTitle(), QStringLiteral("Scrivio timer"));
    const FakeWindowSystem::Record record = fake->fakeWindows().record(panel()->windowHandle());
    EXPECT_EQ(record.level, Level::floating);
    EXPECT_FALSE(record.clickThrough) << "the pill takes clicks";
    EXPECT_EQ(fake->fakeWindows().keyboardWindow(), nullptr);
}

TEST_F(PresentationTimerTest, TicksFourTimesASecondOnlyWhileVisible)
{
    timer->setVisible(true);
    ASSERT_TRUE(timer->pill()->isTicking());
    QPointer<OverlayPanel> window = panel();
    timer->setVisible(false);
    EXPECT_FALSE(timer->isVisible());
    // Hiding destroys the pill along with its ticker, and its window is deleted on the next pass
    // of deferred deletes.
    EXPECT_FALSE(timer->pill()) << "the ticker went with the pill";
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "and so did the window";

    timer->setVisible(true);
    EXPECT_EQ(TimerPill::kTickMilliseconds, 250);
    EXPECT_TRUE(timer->pill()->isTicking());
}

TEST_F(PresentationTimerTest, ATickRepaintsThePillOnlyWhenWhatItShowsChanged)
{
    timer->setVisible(true);
    // Flushes the first paint before counting, so only repaints caused by ticks are counted.
    QApplication::processEvents();
    PaintCounter counter;
    view()->installEventFilter(&counter);
    // Three ticks still show 00:00 and cause no paint; the fourth reaches 00:01 and causes exactly
    // one.
    run(0.75);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "00:00 three times";
    run(0.25);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1) << "00:01";
}

TEST_F(PresentationTimerTest, ShowingAgainStartsFromZero)
{
    timer->setVisible(true);
    // 75 s is 300 ticks, which gives 01:15; the pause and the hide must not lose it, but showing
    // again resets the time and clears the pause.
    run(75);
    timer->togglePause();
    timer->setVisible(false);
    EXPECT_EQ(timer->model().label(), QStringLiteral("01:15")) << "the time survives hiding";
    timer->setVisible(true);
    EXPECT_EQ(timer->model().label(), QStringLiteral("00:00"));
    EXPECT_FALSE(timer->model().paused());
}

TEST_F(PresentationTimerTest, AShortPressIsAClickThatPausesAndALongerOneADrag)
{
    timer->setVisible(true);
    run(5);
    const QRectF start = panel()->frame();

    // The press moves at most 2 points, so it counts as a click and toggles the pause, yet the
    // pill still moves by the last offset.
    pressAndMove({{1, 1}, {2, 0}});
    EXPECT_TRUE(timer->model().paused()) << "2 points of jitter are a click";
    EXPECT_EQ(panel()->frame(), start.translated(2, 0)) << "the pill follows the pointer from the press";
    // The last offset is (0, 0), so this second click leaves the pill where the first one put it.
    pressAndMove({{-1, 2}, {0, 0}});
    EXPECT_FALSE(timer->model().paused()) << "a second click resumes";
    EXPECT_EQ(panel()->frame(), start.translated(2, 0));
    EXPECT_FALSE(Prefs::isStored(TimerPlacement::kFrameKey)) << "a click leaves no place to remember";

    // Reaching 5 points makes it a drag, which leaves the pause alone and moves the pill a further
    // 5, to 7 in all.
    pressAndMove({{2, 0}, {4, 0}, {5, 0}});
    EXPECT_FALSE(timer->model().paused()) << "a 5-point drag does not pause";
    EXPECT_EQ(panel()->frame(), start.translated(7, 0));
    // Qt's y grows downward, so 20 down on screen is −20 in the frame; x goes from 7 to −43. Only
    // a drag stores the frame under the placement key.
    pressAndMove({{-30, 10}, {-50, 20}});
    EXPECT_EQ(panel()->frame(), start.translated(-43, -20)) << "y grows upwards";
    EXPECT_FALSE(timer->model().paused());
    EXPECT_EQ(Prefs::stringFor(TimerPlacement::kFrameKey), TimerPlacement::frameText(panel()->frame()));
}

TEST_F(PresentationTimerTest, ThePillComesBackWhereItWasLeftIfThatIsOnADisplay)
{
    timer->setVisible(true);
    pressAndMove({{-300, 0}, {-600, 200}});
    const QRectF left = panel()->frame();
    timer->setVisible(false);
    fake->fakeWindows().setPointer({2500, 500});
    timer->setVisible(true);
    // A remembered place on a display wins over the display under the pointer.
    EXPECT_EQ(panel()->frame(), left) << "not on the display under the pointer";

    // The display it was left on has gone.
    timer->setVisible(false);
    // A stored frame at x 5000 lies beyond both displays (which end at 3840), so the pill returns
    // to the default top right of the display under the pointer.
    Prefs::setString(TimerPlacement::kFrameKey, QStringLiteral("5000 500 120 50"));
    timer->setVisible(true);
    EXPECT_EQ(panel()->frame().x() + panel()->frame().width(), 3840 - 24);

    // A display change that leaves the pill on no display brings it back; one on a display stays.
    const QRectF onDisplay = panel()->frame();
    timer->displaysChanged();
    EXPECT_EQ(panel()->frame(), onDisplay);
    // Moving the pill off every display makes the next display change put it back at that same
    // default place.
    panel()->setFrame(QRectF(5000, 500, onDisplay.width(), onDisplay.height()));
    timer->displaysChanged();
    EXPECT_EQ(panel()->frame(), onDisplay) << "at its place on the display under the pointer";
}

TEST_F(PresentationTimerTest, TheMenuHoldsItsItemsInOrderWithCheckMarksThatFollowTheSettings)
{
    timer->setVisible(true);
    EXPECT_EQ(menuTitles().join(u'|').toStdString(),
              "Pause|Reset|—|Stopwatch ✓|Countdown 1 min|Countdown 3 min|Countdown 5 min|Countdown 10 min|"
              "Countdown 15 min|Countdown 20 min|Countdown 30 min|—|Close");

    // Choosing a countdown stores both the mode and its minutes, restarts the label at 10:00,
    // shows the hourglass and moves the single check mark to that item.
    choose(QStringLiteral("Countdown 10 min"));
    EXPECT_EQ(Prefs::stringFor(Pref::timerMode), QStringLiteral("countdown"));
    EXPECT_EQ(Prefs::intFor(Pref::timerCountdownMinutes), 10);
    EXPECT_EQ(timer->model().label(), QStringLiteral("10:00"));
    EXPECT_EQ(view()->symbol(), QStringLiteral("hourglass"));
    EXPECT_TRUE(menuTitles().contains(QStringLiteral("Countdown 10 min ✓")));
    EXPECT_EQ(menuTitles().filter(QStringLiteral("✓")).size(), 1);

    run(30);
    // While paused, the symbol changes and the first menu item reads "Resume"; Reset restores the
    // full countdown and clears the pause.
    choose(QStringLiteral("Pause"));
    EXPECT_TRUE(timer->model().paused());
    EXPECT_EQ(view()->symbol(), QStringLiteral("pause.fill"));
    EXPECT_EQ(menuTitles().first(), QStringLiteral("Resume"));
    choose(QStringLiteral("Reset"));
    EXPECT_EQ(timer->model().label(), QStringLiteral("10:00"));
    EXPECT_FALSE(timer->model().paused());

    // Switching back to the stopwatch leaves the stored minutes in place.
    choose(QStringLiteral("Stopwatch"));
    EXPECT_EQ(Prefs::stringFor(Pref::timerMode), QStringLiteral("stopwatch"));
    EXPECT_EQ(Prefs::intFor(Pref::timerCountdownMinutes), 10) << "the minutes are kept for next time";
    EXPECT_EQ(view()->symbol(), QStringLiteral("stopwatch"));

    choose(QStringLiteral("Close"));
    EXPECT_FALSE(timer->isVisible());
}

TEST_F(PresentationTimerTest, AStoredZeroCountsOneMinuteAndChecksNoItem)
{
    // Only the mode is set here. The countdown runs for one minute and, since that matches none of
    // the listed lengths, no item is checked.
    Prefs::setString(Pref::timerMode, QStringLiteral("countdown"));
    timer->setVisible(true);
    EXPECT_EQ(timer->model().label(), QStringLiteral("01:00"));
    EXPECT_TRUE(menuTitles().filter(QStringLiteral("✓")).isEmpty());
}

TEST_F(PresentationTimerTest, AnOverrunTurnsThePillRedWithOneGlassSoundUntilAReset)
{
    Prefs::setString(Pref::timerMode, QStringLiteral("countdown"));
    Prefs::setInt(Pref::timerCountdownMinutes, 1);
    timer->setVisible(true);
    const QRectF before = panel()->frame();
    // After exactly 60 s the label reads 00:00 and no sound has played; the next tick passes the
    // end, showing +00:00 and playing the glass sound once.
    run(60);
    EXPECT_EQ(timer->model().label(), QStringLiteral("00:00"));
    EXPECT_TRUE(fake->fakeSounds().played().isEmpty());
    run(0.25);
    EXPECT_EQ(timer->model().label(), QStringLiteral("+00:00"));
    EXPECT_EQ(fake->fakeSounds().played(), QList<Sound>{Sound::glass});
    // Another 30 s of overrun plays no further sound.
    run(30);
    EXPECT_EQ(fake->fakeSounds().played().size(), 1);

    // The "+" widens the pill; it grows away from the right edge.
    EXPECT_GT(panel()->frame().width(), before.width());
    // The pill grows leftward, keeping its right edge and its y-up top edge where they were.
    EXPECT_EQ(panel()->frame().x() + panel()->frame().width(), before.x() + before.width());
    EXPECT_EQ(panel()->frame().y() + panel()->frame().height(), before.y() + before.height());

    choose(QStringLiteral("Reset"));
    EXPECT_FALSE(timer->model().overtime());
    // After the reset, the overrun sound is ready again: 241 ticks pass the one-minute end and
    // play it a second time.
    run(60.25);
    EXPECT_EQ(fake->fakeSounds().played().size(), 2) << "the reset re-armed it";
}

TEST_F(PresentationTimerTest, WithoutACompositorOnlyTheCapsuleShows)
{
    fake->fakeWindows().setCompositor(false);
    timer->setVisible(true);
    // Without a compositor, the window's visible shape is the capsule: the same bounding box, a
    // round end that leaves out the corner pixel, and the centre included.
    const QRegion shape = fake->fakeWindows().record(panel()->windowHandle()).visibleShape;
    const QRectF capsule = view()->capsule();
    EXPECT_EQ(shape.boundingRect(), capsule.toAlignedRect());
    EXPECT_FALSE(shape.contains(capsule.topLeft().toPoint() + QPoint(1, 1))) << "the capsule's round end";
    EXPECT_TRUE(shape.contains(capsule.center().toPoint()));
}

class TimerPillViewTest : public ::testing::Test {
protected:
    QColor fillOf(TimerPillView& view)
    {
        const QImage image = view.grab().toImage();
        const QRectF capsule = view.capsule();
        // Between the icon and the label's top: only the fill.
        return image.pixelColor(QPoint(capsule.x() + 16, capsule.y() + 3));
    }

    test::ManualClock clock;
    TimerModel model{clock};
};

TEST_F(TimerPillViewTest, DigitsOfEqualWidthKeepThePillsWidth)
{
    model.reset(TimerMode::stopwatch, 0);
    TimerPillView view(model);
    const int width = view.sizeHint().width();
    for (const double seconds : {1.0, 11.0, 111.0, 488.0, 1111.0}) {
        // Advancing by the gap to the target makes elapsed reach exactly 1, 11, 111, 488 and 1111
        // s, that is 00:01, 00:11, 01:51, 08:08 and 18:31, and the width must not change for any
        // of them.
        clock.advance(seconds - model.elapsed());
        model.tick();
        EXPECT_EQ(view.sizeHint().width(), width) << model.label().toStdString();
    }
    // Icon, spacing, padding and margin around the label.
    EXPECT_GT(width, 13 + 6 + 2 * (14 + 6));
    // The capsule is inset 6 points on every side of the view.
    EXPECT_EQ(view.capsule(), QRectF(view.rect()).adjusted(6, 6, -6, -6));
}

TEST_F(TimerPillViewTest, GreyRunningRedOverTimeAndFadedWhilePaused)
{
    model.reset(TimerMode::countdown, 1);
    TimerPillView view(model);
    view.resize(view.sizeHint());
    const QColor running = fillOf(view);
    EXPECT_NEAR(running.alphaF(), 0.88, 0.02);
    EXPECT_NEAR(running.redF(), 0.1, 0.02);

    clock.advance(61);
    model.tick();
    // The view is resized after the overrun because the "+" widens its size hint.
    view.resize(view.sizeHint());
    const QColor over = fillOf(view);
    EXPECT_NEAR(over.alphaF(), 0.9, 0.02);
    EXPECT_GT(over.redF(), 0.9);
    EXPECT_LT(over.greenF(), 0.3);

    model.togglePause();
    const QColor paused = fillOf(view);
    // Paused, the fill's alpha is 0.7 of the over-time 0.9, about 0.63; the view is not resized
    // here because pausing does not change the label.
    EXPECT_NEAR(paused.alphaF(), 0.9 * 0.7, 0.02);
    EXPECT_EQ(qAlpha(view.grab().toImage().pixel(0, 0)), 0) << "the margin is clear";
}

} // namespace
} // namespace scrivio
