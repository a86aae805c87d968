/*
 * Tests the annotation toolbar's windows (the bar, a drawer row beside it and the folded pill) as
 * the session's controller and shared annotate state change. A state change queues a sync that
 * builds, moves or fades panels on the next turn of the event loop, so tests call settle() to run
 * it and finish its animations before checking frames. The auto-collapse rule is driven directly
 * through updateCollapse, with a chosen pointer and a time measured from shownAt(). Frames count y
 * upward from the bottom of a display, and expected frames are recomputed with ToolbarGeometry
 * from each view's ceiled size hint.
 */
#include "ui/annotate/ToolbarWindows.h"

#include "core/Screens.h"
#include "core/annotate/ToolbarGeometry.h"
#include "core/settings/Prefs.h"
#include "platform/fake/FakePlatform.h"
#include "support/QuietOffscreen.h"
#include "support/SessionFixture.h"
#include "ui/annotate/AnnotateController.h"
#include "ui/annotate/CheatSheet.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/Toast.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace scrivio {
namespace {

namespace tg = ToolbarGeometry;

// The session's toolbar on two offscreen displays side by side (two-screens.json), with the fake
// platform and a clock the test moves.
class ToolbarWindowsTest : public test::SessionFixture {
protected:
    void SetUp() override
    {
        // Each test starts with the pen tool and no text focus, since the text tool and a focused
        // text both hold the bar open and change its row.
        SessionFixture::SetUp();
        state().setTool(AnnotateTool::pen);
        state().setTextFocused(false);
        // The session's own 1/30 s poll would run the collapse rule with the fake pointer whenever a test
        // spins the event loop; tests call it themselves, with the pointer and the time they choose.
        controller().testHooks().manualCollapse = true;
    }

    static ToolbarWindows& toolbar() { return session().toolbar(); }

    // Runs the queued sync, then brings the animations it started to their ends.
    static void settle()
    {
        // Events are processed first because a state change is only applied on the next turn of
        // the event loop.
        QCoreApplication::processEvents();
        toolbar().finishAnimations();
        QCoreApplication::processEvents();
    }
    // Screen 0 is the left display and screen 1 the right one.
    static QRectF visibleFrame(int screen) { return Screens::visibleFrame(QGuiApplication::screens().at(screen)); }
    // Panels take the view's size hint rounded up to whole points, so expected frames built from
    // this compare exactly.
    static QSizeF fitting(const AnnotateToolbar* view) { return tg::ceiled(view->sizeHint()); }
    FakeWindowSystem::Record record(const QWidget* panel) const { return windows->record(panel->windowHandle()); }

    // The pointer far above the bar, polled this long after the bar was shown.
    void pollFar(double sinceShown)
    {
        const QRectF bar = toolbar().bar()->frame();
        // Adding to shownAt() keeps times relative to the current show, so the same calls work
        // after any hide and show.
        toolbar().updateCollapse({bar.center().x(), bar.y() + 600}, toolbar().shownAt() + sinceShown);
    }
    void collapseByPointer()
    {
        // The first poll, past the 1.2 s grace after showing, finds the pointer far; the second,
        // half a second later, folds the bar.
        pollFar(1.3);
        pollFar(1.8);
        settle();
    }

    test::QuietOffscreen quiet;
};

TEST_F(ToolbarWindowsTest, TheBarComesUpAtTheScreenEdgeOfTheDisplayUnderThePointer)
{
    // With no stored position or an unrecognised one, the bar goes to the bottom edge; the pointer
    // picks the display.
    const struct {
        const char* what;
        const char* position; // null: none stored
        QPointF pointer;
        int screen;
        bool atBottom;
    } cases[] = {
        {"no preference", nullptr, {500, 500}, 0, true},
        {"bottom, right-hand display", "bottom", {2500, 300}, 1, true},
        {"top", "top", {500, 500}, 0, false},
        {"unrecognised", "middle", {500, 500}, 0, true},
    };
    for (const auto& c : cases) {
        if (c.position)
            Prefs::setString(Pref::annotateToolbarPosition, QString::fromLatin1(c.position));
        else
            Prefs::remove(Prefs::key(Pref::annotateToolbarPosition));
        // A frame is stored under this key before each show and must be gone afterwards, so
        // showing the bar removes it rather than placing the bar from it.
        Prefs::setString(QStringLiteral("NSWindow Frame QuelvixToolbar"), QStringLiteral("10 10 300 40"));
        windows->setPointer(c.pointer);
        controller().show();
        settle();
        ASSERT_TRUE(toolbar().exists()) << c.what;
        const OverlayPanel* bar = toolbar().bar();
        const QRectF visible = visibleFrame(c.screen);
        EXPECT_EQ(bar->frame(), tg::mainFrame(fitting(toolbar().barView()), visible, c.atBottom)) << c.what;
        // The bar sits 12 points inside the visible frame's edge. At the bottom its lower edge is
        // at visible.y() + 12; at the top its upper edge is 12 below the visible top.
        if (c.atBottom)
            EXPECT_EQ(bar->frame().y(), visible.y() + 12) << c.what;
        else
            EXPECT_EQ(bar->frame().y() + bar->frame().height(), visible.y() + visible.height() - 12) << c.what;
        EXPECT_EQ(state().toolbarAtBottom(), c.atBottom) << c.what;
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->windowOpacity(), 1.0);
        EXPECT_EQ(bar->level(), Level::toolbar);
        EXPECT_FALSE(record(bar).clickThrough);
        EXPECT_NE(windows->keyboardWindow(), bar->windowHandle()) << "the canvas keeps the keyboard";
        EXPECT_FALSE(Prefs::isStored(QStringLiteral("NSWindow Frame QuelvixToolbar")));
        // Each row ends hidden, so the next show is a fresh one that reads the preference again.
        controller().hide();
    }
}

TEST_F(ToolbarWindowsTest, TheRowFollowsTheDrawerAndTheBar)
{
    controller().show();
    settle();
    EXPECT_EQ(toolbar().row(), nullptr);

    // Several changes in one turn of the event loop make one row, of the last kind.
    state().setDrawer(ToolbarDrawer::tools);
    // Both calls land before the event loop runs, so only the style row is built, never the tools
    // one.
    state().setDrawer(ToolbarDrawer::style);
    EXPECT_EQ(toolbar().row(), nullptr) << "the sync waits for the event loop";
    settle();
    ASSERT_NE(toolbar().row(), nullptr);
    EXPECT_EQ(toolbar().rowKind(), ToolbarRow::of(ToolbarDrawer::style));
    EXPECT_EQ(toolbar().rowView()->part(), ToolbarPart::of(ToolbarRow::of(ToolbarDrawer::style)));
    const QRectF bar = toolbar().bar()->frame();
    EXPECT_EQ(toolbar().row()->frame(), tg::rowFrame(fitting(toolbar().rowView()), bar, visibleFrame(0), true));
    EXPECT_GT(toolbar().row()->frame().y(), bar.y()) << "above the bar at the bottom";
    EXPECT_EQ(toolbar().row()->windowOpacity(), 1.0);
    EXPECT_FALSE(record(toolbar().row()).clickThrough);

    // The window manager does not move these windows: a drag of the bar's background moves both.
    const QRectF row = toolbar().row()->frame();
    // The view's drag delta counts y downward while frames count it upward, so a drag of (30, −20)
    // moves both frames by (30, +20).
    Q_EMIT toolbar().barView()->dragged(QPoint(30, -20));
    EXPECT_EQ(toolbar().bar()->frame(), bar.translated(30, 20));
    EXPECT_EQ(toolbar().row()->frame(), row.translated(30, 20));

    // Held in a QPointer because the old row may be deleted once its fade ends; the check accepts
    // either deleted or hidden.
    QPointer<OverlayPanel> replaced = toolbar().row();
    state().setDrawer(ToolbarDrawer::more);
    settle();
    EXPECT_EQ(toolbar().rowKind(), ToolbarRow::of(ToolbarDrawer::more));
    EXPECT_NE(toolbar().row(), replaced.data());
    EXPECT_TRUE(!replaced || !replaced->isVisible()) << "the old row goes once it has faded";

    replaced = toolbar().row();
    state().setDrawer(std::nullopt);
    settle();
    EXPECT_EQ(toolbar().row(), nullptr);
    EXPECT_FALSE(toolbar().rowKind());
    EXPECT_TRUE(!replaced || !replaced->isVisible());

    // The text tool brings its own row even with no drawer open.
    state().setTool(AnnotateTool::text);
    settle();
    EXPECT_EQ(toolbar().rowKind(), ToolbarRow::text());
}

TEST_F(ToolbarWindowsTest, TheBarFoldsIntoThePillAndComesBack)
{
    controller().show();
    settle();
    const QRectF bar = toolbar().bar()->frame();
    pollFar(1.0);
    EXPECT_FALSE(state().toolbarCollapsed()) << "not within 1.2 s of showing";

    collapseByPointer();
    ASSERT_TRUE(state().toolbarCollapsed());
    ASSERT_NE(toolbar().pill(), nullptr);
    EXPECT_TRUE(toolbar().pill()->isVisible());
    EXPECT_EQ(toolbar().pill()->windowOpacity(), 1.0);
    EXPECT_EQ(toolbar().pill()->frame(), tg::pillFrame(fitting(toolbar().pillView()), bar, true));
    EXPECT_EQ(toolbar().bar()->frame(), bar) << "the folded bar keeps its size and place";
    EXPECT_EQ(toolbar().bar()->windowOpacity(), 0.0);
    EXPECT_TRUE(record(toolbar().bar()).clickThrough) << "and lets clicks through";

    const QRectF pill = toolbar().pill()->frame();
    const double now = toolbar().shownAt() + 3;
    // Distances are measured from a point 10 below the pill's top edge, straight above the pill.
    // At 100 points away the bar stays folded; at 69 it opens.
    toolbar().updateCollapse({pill.center().x(), pill.y() + pill.height() - 10 + 100}, now);
    EXPECT_TRUE(state().toolbarCollapsed()) << "100 points away";
    toolbar().updateCollapse({pill.center().x(), pill.y() + pill.height() - 10 + 69}, now);
    // Settled only after the second call, since unfolding starts animations that must finish
    // before the opacity is checked.
    settle();
    EXPECT_FALSE(state().toolbarCollapsed()) << "69 points away";
    EXPECT_EQ(toolbar().bar()->windowOpacity(), 1.0);
    EXPECT_FALSE(record(toolbar().bar()).clickThrough);
    EXPECT_FALSE(toolbar().pill()->isVisible());

    // Back and forth faster than the animations: the pill stays while it is needed again.
    toolbar().setCollapsed(true);
    toolbar().setCollapsed(false);
    toolbar().setCollapsed(true);
    settle();
    EXPECT_TRUE(toolbar().pill()->isVisible());
    EXPECT_EQ(toolbar().pill()->windowOpacity(), 1.0);

    // click() returns whether the view found a control named "pill".
    ASSERT_TRUE(toolbar().pillView()->click(QStringLiteral("pill")));
    settle();
    EXPECT_FALSE(state().toolbarCollapsed()) << "a click on the pill opens the bar";
    // Opening clears farSince, so a later fold needs a new run of far polls.
    EXPECT_FALSE(toolbar().farSince());
    EXPECT_FALSE(toolbar().pill()->isVisible());
}

TEST_F(ToolbarWindowsTest, EveryReasonToHoldTheBarOpenReopensItAtTheNextPoll)
{
    // Each row holds the bar open by one means and then releases it. The hold must reopen a folded
    // bar at the very next far poll and keep it open at later ones.
    const struct {
        const char* what;
        std::function<void()> hold;
        std::function<void()> release;
    } cases[] = {
        {"drawer", [] { state().setDrawer(ToolbarDrawer::tools); }, [] { state().setDrawer(std::nullopt); }},
        {"text focused", [] { state().setTextFocused(true); }, [] { state().setTextFocused(false); }},
        {"text tool", [] { state().setTool(AnnotateTool::text); }, [] { state().setTool(AnnotateTool::pen); }},
        {"shortcuts sheet", [] { CheatSheet::show(); }, [] { CheatSheet::close(); }},
        {"auto-collapse off", [] { Prefs::setBool(Pref::annotateToolbarAutoCollapse, false); },
         [] { Prefs::setBool(Pref::annotateToolbarAutoCollapse, true); }},
    };
    controller().show();
    settle();
    for (const auto& c : cases) {
        collapseByPointer();
        ASSERT_TRUE(state().toolbarCollapsed()) << c.what;
        c.hold();
        // Polls at 3, 4 and 5 s after showing are all well past the grace period, so only the hold
        // keeps the bar open.
        pollFar(3);
        settle();
        EXPECT_FALSE(state().toolbarCollapsed()) << c.what;
        pollFar(4);
        pollFar(5);
        EXPECT_FALSE(state().toolbarCollapsed()) << c.what << ": and stays open";
        // Releasing and settling at the end of each row lets the next row fold the bar afresh.
        c.release();
        settle();
    }
}

TEST_F(ToolbarWindowsTest, NoRowWhileFolded)
{
    controller().show();
    state().setDrawer(ToolbarDrawer::style);
    settle();
    ASSERT_NE(toolbar().row(), nullptr);
    QPointer<OverlayPanel> row = toolbar().row();

    // Folding takes the row away even though the drawer stays set in the state, and unfolding
    // brings it back.
    toolbar().setCollapsed(true);
    settle();
    EXPECT_EQ(toolbar().row(), nullptr);
    EXPECT_TRUE(!row || !row->isVisible());

    toolbar().setCollapsed(false);
    settle();
    ASSERT_NE(toolbar().row(), nullptr) << "the drawer is still open";
    EXPECT_TRUE(toolbar().row()->isVisible());
}

TEST_F(ToolbarWindowsTest, HidingRemovesEveryWindowAtOnce)
{
    controller().show();
    state().setDrawer(ToolbarDrawer::more);
    settle();
    toolbar().setCollapsed(true);
    // Only events run here, not settle(), so the pill's fade-in and the row's fade-out are still
    // under way when hide() is called.
    QCoreApplication::processEvents();
    const QList<QPointer<OverlayPanel>> panels = {toolbar().bar(), toolbar().pill()};

    // hide() takes effect at once, without animation, and also resets the collapsed flag and the
    // row kind.
    toolbar().hide();
    EXPECT_FALSE(toolbar().exists());
    EXPECT_EQ(toolbar().bar(), nullptr);
    EXPECT_EQ(toolbar().row(), nullptr);
    EXPECT_EQ(toolbar().pill(), nullptr);
    EXPECT_FALSE(toolbar().rowKind());
    EXPECT_FALSE(state().toolbarCollapsed());
    for (const QPointer<OverlayPanel>& panel : panels)
        EXPECT_TRUE(!panel || !panel->isVisible());
    // All top-level widgets are searched because the fading row is no longer reachable through
    // toolbar().
    const QList<QWidget*> shown = QApplication::topLevelWidgets();
    EXPECT_FALSE(std::any_of(shown.cbegin(), shown.cend(), [](const QWidget* w) {
        const auto* panel = qobject_cast<const OverlayPanel*>(w);
        return panel && panel->level() == Level::toolbar && panel->isVisible();
    })) << "the row that was fading out goes too";

    // Tab brings it back, the session's end takes it away.
    controller().toggleToolbar();
    EXPECT_TRUE(toolbar().exists());
    const QPointer<OverlayPanel> bar = toolbar().bar();
    controller().hide();
    EXPECT_TRUE(!bar || !bar->isVisible());
}

TEST_F(ToolbarWindowsTest, AFlipMovesTheBarToTheOtherEdgeForLaterSessionsToo)
{
    controller().show();
    settle();
    // The drag moves the bar off its default place, so the next check shows that a flip puts it
    // back at the default.
    Q_EMIT toolbar().barView()->dragged(QPoint(-300, -200));
    // The flip stores the new edge in the preferences, which is why the later show starts at the
    // top again.
    controller().flipToolbarEdge();
    settle();
    EXPECT_EQ(Prefs::stringFor(Pref::annotateToolbarPosition), QStringLiteral("top"));
    EXPECT_FALSE(state().toolbarAtBottom());
    EXPECT_EQ(toolbar().bar()->frame(), tg::mainFrame(fitting(toolbar().barView()), visibleFrame(0), false))
        << "at the default place, not where it was dragged";

    controller().hide();
    controller().show();
    settle();
    EXPECT_FALSE(state().toolbarAtBottom());
    EXPECT_EQ(toolbar().bar()->frame(), tg::mainFrame(fitting(toolbar().barView()), visibleFrame(0), false));

    // The state and the preference change at once, so no settle() is needed for them.
    controller().flipToolbarEdge();
    EXPECT_EQ(Prefs::stringFor(Pref::annotateToolbarPosition), QStringLiteral("bottom"));
    EXPECT_TRUE(state().toolbarAtBottom());
}

TEST_F(ToolbarWindowsTest, AScreenshotLeavesOutTheBarAndTheRowByTheirWindowsWhileTheyStay)
{
    // The cast relies on the fixture having installed a FakePlatform.
    FakeScreenGrabber& grabber = static_cast<FakePlatform&>(Platform::instance()).fakeCapture();
    controller().show();
    state().setDrawer(ToolbarDrawer::style);
    settle();
    // With a grabber that can leave windows out, the capture is requested at once, naming the bar
    // and row windows to leave out, and neither panel is hidden.
    controller().captureScreenshot(false);
    ASSERT_EQ(grabber.requests().size(), 1) << "taken at once";
    const FakeScreenGrabber::Request request = grabber.requests().front();
    EXPECT_TRUE(request.excluding.contains(toolbar().bar()->internalWinId()));
    EXPECT_TRUE(request.excluding.contains(toolbar().row()->internalWinId()));
    EXPECT_TRUE(request.held);
    EXPECT_TRUE(toolbar().bar()->isVisible()) << "the bar never blinks";
    EXPECT_TRUE(toolbar().row()->isVisible());

    state().setDrawer(std::nullopt);
    settle();
    collapseByPointer();
    ASSERT_TRUE(toolbar().pill()->isVisible());
    // After folding, the bar is transparent and the pill belongs in the picture, so only the
    // pill's absence from the exclusions is checked.
    controller().captureScreenshot(false);
    ASSERT_EQ(grabber.requests().size(), 2);
    EXPECT_FALSE(grabber.requests().back().excluding.contains(toolbar().pill()->internalWinId()))
        << "the pill is in the picture";
}

TEST_F(ToolbarWindowsTest, WhereWindowsCannotBeLeftOutTheBarAndTheRowHideForTheScreenshot)
{
    // This grabber cannot leave windows out, so the bar and row must hide for the capture instead.
    static_cast<FakePlatform&>(Platform::instance()).fakeCapture().setCanLeaveWindowsOut(false);
    controller().show();
    state().setDrawer(ToolbarDrawer::style);
    settle();
    controller().captureScreenshot(false);
    EXPECT_FALSE(toolbar().bar()->isVisible());
    EXPECT_FALSE(toolbar().row()->isVisible());
    // A far pointer five seconds after showing would fold a visible bar.
    pollFar(5);
    EXPECT_FALSE(state().toolbarCollapsed()) << "no collapse rule while the bar is away";
    // qWaitFor spins the real event loop for up to 2 s until the bar returns.
    EXPECT_TRUE(QTest::qWaitFor([] { return toolbar().bar()->isVisible(); }, 2000));
    EXPECT_TRUE(toolbar().row()->isVisible());

    state().setDrawer(std::nullopt);
    settle();
    collapseByPointer();
    ASSERT_TRUE(toolbar().pill()->isVisible());
    controller().captureScreenshot(false);
    // The pill stays visible during the capture; only isOnScreen() is waited for afterwards.
    EXPECT_TRUE(toolbar().pill()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([] { return toolbar().isOnScreen(); }, 2000));
}

TEST_F(ToolbarWindowsTest, WithoutACompositorOnlyTheCapsulesShow)
{
    windows->setCompositor(false);
    controller().show();
    state().setDrawer(ToolbarDrawer::style);
    settle();
    // Without a compositor, each panel's window shape is set to its own view's capsule region.
    EXPECT_EQ(record(toolbar().bar()).visibleShape, toolbar().barView()->capsuleRegion());
    EXPECT_EQ(record(toolbar().row()).visibleShape, toolbar().rowView()->capsuleRegion());

    state().setDrawer(std::nullopt);
    settle();
    collapseByPointer();
    EXPECT_EQ(record(toolbar().pill()).visibleShape, toolbar().pillView()->capsuleRegion());
    EXPECT_FALSE(toolbar().bar()->isVisible()) << "a faded window would still show without a compositor";
    // The folded bar is hidden rather than left at opacity 0, and setCollapsed(false) shows it
    // again at once, without settle().
    toolbar().setCollapsed(false);
    EXPECT_TRUE(toolbar().bar()->isVisible());
}

TEST_F(ToolbarWindowsTest, PollingFollowsThePointerUnlessTheSelfCheckHoldsIt)
{
    // Here session().poll() runs the collapse rule itself, using the fake pointer and the
    // fixture's clock.
    controller().testHooks().manualCollapse = false;
    controller().show();
    settle();
    const QRectF bar = toolbar().bar()->frame();
    windows->setPointer({bar.center().x(), bar.y() + 500});
    // 1.3 s passes the grace period, and another 0.5 s of far polls folds the bar, as in
    // collapseByPointer().
    clock.advance(1.3);
    session().poll();
    clock.advance(0.5);
    session().poll();
    EXPECT_TRUE(state().toolbarCollapsed()) << "the real pointer, far away";

    // A mouse position set through testHooks replaces the fake pointer in the poll.
    controller().testHooks().mouse = bar.center();
    clock.advance(0.1);
    session().poll();
    EXPECT_FALSE(state().toolbarCollapsed()) << "the self-check's pointer, on the bar";

    // With manualCollapse back on, poll() leaves the state alone, so the bar folded by hand stays
    // folded.
    controller().testHooks().manualCollapse = true;
    toolbar().setCollapsed(true);
    clock.advance(0.1);
    session().poll();
    EXPECT_TRUE(state().toolbarCollapsed()) << "left to the self-check";
}

TEST_F(ToolbarWindowsTest, TheSettingsButtonEndsTheSessionBeforeTheSettingsOpen)
{
    controller().show();
    std::optional<bool> activeWhenOpened;
    // The opener records whether the session was still active when it ran.
    controller().setSettingsOpener([&] { activeWhenOpened = controller().isActive(); });
    controller().openSettings();
    // Cleared straight away because the lambda captures locals by reference.
    controller().setSettingsOpener({});
    EXPECT_EQ(activeWhenOpened, false);
    EXPECT_FALSE(controller().session());
}

TEST_F(ToolbarWindowsTest, ADisplayChangeLeavesTheToolbarWhereItIs)
{
    controller().show();
    state().setDrawer(ToolbarDrawer::style);
    settle();
    const OverlayPanel* bar = toolbar().bar();
    const OverlayPanel* row = toolbar().row();
    const QRectF barFrame = bar->frame();
    // A display change keeps the same panel objects and leaves the bar's frame unchanged.
    controller().screensChanged();
    settle();
    EXPECT_EQ(toolbar().bar(), bar);
    EXPECT_EQ(toolbar().row(), row);
    EXPECT_EQ(bar->frame(), barFrame);
}

} // namespace
} // namespace scrivio
