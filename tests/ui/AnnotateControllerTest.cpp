/*
 * Drives AnnotateController through SessionFixture on two offscreen displays side by side. It
 * covers which tool a session starts with, one canvas view per display, and what survives hide and
 * show or a display change. Further tests cover white and black boards, clearing, the interactive
 * key that lets clicks through, screen captures with and without a compositor, and copy and paste.
 * Tests act through the controller and the session's canvases, move the fixture's ManualClock, and
 * set keys and pointer on the fake window system. Results are read from AnnotateState, Prefs, the
 * toast text and the fake screen grabber.
 */
#include "ui/annotate/AnnotateController.h"

#include "core/Color.h"
#include "core/settings/Prefs.h"
#include "platform/fake/FakePlatform.h"
#include "support/QuietOffscreen.h"
#include "support/SessionFixture.h"
#include "ui/annotate/CanvasView.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/Toast.h"
#include "ui/toast/ToastView.h"

#include <QApplication>
#include <QTest>

namespace scrivio {
namespace {

// The session on two offscreen displays side by side (two-screens.json), with the fake platform.
class AnnotateControllerTest : public test::SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // Each test starts with the board off.
        controller().state().setBoard(Board::none);
    }
    // Index 0 is the left-hand display, the one under the pointer at start.
    Canvas& canvas(int index) { return session().views().at(index)->canvas(); }
    void drawStroke(Canvas& on, QPointF from, bool autoErase = false)
    {
        controller().state().setTool(AnnotateTool::pen);
        on.mouseDown({from, 1, {}});
        on.mouseDragged({from + QPointF(50, 20), 1, {}});
        // Control held at the release marks the stroke as auto-erase.
        on.mouseUp({from + QPointF(50, 20), 1, autoErase ? Modifiers(Modifier::control) : Modifiers()});
    }
};

TEST_F(AnnotateControllerTest, StartingToolFollowsTheDefaultAndTheLastUsed)
{
    struct Case {
        const char* defaultTool;
        const char* lastTool; // null: none stored
        AnnotateTool expected;
    };
    // Reading the rows: lastUsed with nothing stored gives the laser, and the eraser never starts
    // a session, as default or stored, falling back to the pen. An unknown default gives the laser
    // even with rect stored, and a named default wins over the stored tool.
    const Case cases[] = {
        {"lastUsed", nullptr, AnnotateTool::laser}, {"lastUsed", "rect", AnnotateTool::rect},
        {"eraser", nullptr, AnnotateTool::pen},     {"lastUsed", "eraser", AnnotateTool::pen},
        {"bogus", "rect", AnnotateTool::laser},     {"text", "rect", AnnotateTool::text},
    };
    for (const Case& c : cases) {
        Prefs::setString(Pref::annotateDefaultTool, QString::fromLatin1(c.defaultTool));
        if (c.lastTool)
            Prefs::setString(QStringLiteral("annotateLastTool"), QString::fromLatin1(c.lastTool));
        else
            Prefs::remove(QStringLiteral("annotateLastTool"));
        // Each case needs its own show, since the tool is chosen when the session starts; hide
        // ends it before the next case.
        controller().show();
        EXPECT_EQ(controller().state().tool(), c.expected) << c.defaultTool << ' ' << (c.lastTool ? c.lastTool : "-");
        controller().hide();
    }
}

TEST_F(AnnotateControllerTest, ShowBuildsACanvasPerDisplayAndHideGivesFocusBack)
{
    // The fake window system records each activation, so after hide the list shows focus handed
    // back to the window active at show.
    windows->setActiveWindow(4242);
    windows->setLiveWindows({4242});
    controller().show();
    ASSERT_TRUE(controller().isActive());
    ASSERT_EQ(session().views().size(), 2);
    EXPECT_EQ(session().currentCanvas(), &session().views().at(0)->canvas()) << "the display under the pointer";
    // The second view covers the right-hand display, which starts at x 1920 and is 1920 by 1080.
    EXPECT_EQ(session().views().at(1)->window()->geometry(), QRect(1920, 0, 1920, 1080));

    controller().select(AnnotateTool::eraser);
    EXPECT_TRUE(Prefs::stringFor(QStringLiteral("annotateLastTool")).isNull()) << "the eraser is never remembered";
    controller().select(AnnotateTool::arrow);
    EXPECT_EQ(Prefs::stringFor(QStringLiteral("annotateLastTool")), QStringLiteral("arrow"));

    // QPointer goes null if the view is deleted, so the check below accepts a deleted or a hidden
    // window.
    const QPointer<CanvasView> left = session().views().at(0);
    controller().hide();
    EXPECT_FALSE(controller().isActive());
    EXPECT_TRUE(!left || !left->isVisible());
    EXPECT_EQ(windows->activations(), QList<quint64>{4242});
}

TEST_F(AnnotateControllerTest, KeptSessionsBringBackTheLastingItemsOnly)
{
    Prefs::setBool(Pref::annotateKeepSession, true);
    controller().show();
    drawStroke(canvas(0), {100, 100});
    drawStroke(canvas(0), {300, 300}, true);
    drawStroke(canvas(1), {100, 100});
    controller().hide();
    controller().show();
    // Of the three strokes, the auto-erase one is dropped, leaving one plain stroke on each
    // display.
    EXPECT_EQ(canvas(0).items().size(), 1);
    EXPECT_FALSE(canvas(0).items()[0]->autoErase);
    EXPECT_EQ(canvas(1).items().size(), 1);
    EXPECT_TRUE(canvas(0).undoStack().isEmpty()) << "the history starts afresh";

    // With the setting off at hide, nothing is kept for the next show.
    Prefs::setBool(Pref::annotateKeepSession, false);
    controller().hide();
    controller().show();
    EXPECT_TRUE(canvas(0).items().isEmpty());
}

TEST_F(AnnotateControllerTest, ADisplayChangeCarriesEveryItemButNotTheHistory)
{
    controller().show();
    drawStroke(canvas(1), {100, 100}, true);
    drawStroke(canvas(1), {200, 100});
    // Unlike a kept session across hide and show, a display change keeps the auto-erase item too;
    // the undo history is dropped in both cases.
    controller().screensChanged();
    EXPECT_EQ(canvas(1).items().size(), 2) << "auto-erase items too";
    EXPECT_TRUE(canvas(1).undoStack().isEmpty());
}

TEST_F(AnnotateControllerTest, BoardsStartTheSessionAndKeepTheInkVisible)
{
    controller().state().setTool(AnnotateTool::laser);
    controller().state().setColor(Qt::white);
    Prefs::setString(Pref::annotateDefaultTool, QStringLiteral("laser"));
    // The board starts the session and switches to the pen even though the default tool is the
    // laser, and white ink on the white board becomes black.
    controller().toggleBoard(Board::white);
    EXPECT_TRUE(controller().isActive());
    EXPECT_EQ(controller().state().tool(), AnnotateTool::pen);
    EXPECT_EQ(controller().state().board(), Board::white);
    EXPECT_EQ(hexString(controller().state().color()), QStringLiteral("#000000"));

    // The black board turns black ink white, while a grey the user chose is left alone when going
    // back to white.
    controller().toggleBoard(Board::black);
    EXPECT_EQ(hexString(controller().state().color()), QStringLiteral("#FFFFFF"));
    controller().state().setColor(QColor(128, 128, 128));
    controller().toggleBoard(Board::white);
    EXPECT_EQ(hexString(controller().state().color()), QStringLiteral("#808080"));
    // Toggling the board already shown turns it off.
    controller().toggleBoard(Board::white);
    EXPECT_EQ(controller().state().board(), Board::none);

    controller().toggleBoard(Board::black);
    controller().hide();
    EXPECT_EQ(controller().state().board(), Board::none) << "hiding always turns the board off";
}

TEST_F(AnnotateControllerTest, ClearAllWorksWithOrWithoutASession)
{
    Prefs::setBool(Pref::annotateKeepSession, true);
    controller().show();
    drawStroke(canvas(0), {100, 100});
    controller().hide();
    // No session is running here, so clearing must reach the items the kept session would
    // otherwise bring back.
    controller().clearAll();
    EXPECT_EQ(toast(), QStringLiteral("Annotations cleared"));
    EXPECT_TRUE(controller().savedItems().empty());
    controller().show();
    EXPECT_TRUE(canvas(0).items().isEmpty());
}

TEST_F(AnnotateControllerTest, HoldingTheInteractiveKeyLetsClicksThrough)
{
    // With no key set in Prefs, right Control acts as the interactive key.
    constexpr quint32 rightControl = 62;
    controller().show();
    auto panelsClickThrough = [&] {
        for (CanvasView* view : session().views())
            if (!static_cast<OverlayPanel*>(view->window())->isClickThrough())
                return false;
        return true;
    };

    windows->setKeyDown(rightControl, true);
    session().poll();
    // Pass-through waits until the key has been held alone for a while; by 0.2 seconds on the
    // clock the next poll turns it on.
    EXPECT_FALSE(controller().state().passThrough()) << "it may still become a shortcut";
    clock.advance(0.2);
    session().poll();
    EXPECT_TRUE(controller().state().passThrough());
    EXPECT_TRUE(panelsClickThrough());
    EXPECT_EQ(toast(), QStringLiteral("Interactive mode: clicks go to apps"));
    windows->setKeyDown(rightControl, false);
    session().poll();
    EXPECT_FALSE(controller().state().passThrough());
    EXPECT_FALSE(panelsClickThrough());

    Prefs::setString(Pref::annotateInteractiveKey, QStringLiteral("option"));
    // The newly chosen key is held while the pointer button is down, so nothing passes through
    // until the button is up and the hold time passes again.
    windows->setKeyDown(58, true);
    windows->setPointer({500, 500}, true);
    session().poll();
    EXPECT_FALSE(controller().state().passThrough()) << "option while drawing fills the shape instead";
    windows->setPointer({500, 500}, false);
    session().poll();
    clock.advance(0.2);
    session().poll();
    EXPECT_TRUE(controller().state().passThrough());
    // Switching the mode off ends pass-through at the next poll even with the key still held.
    Prefs::setBool(Pref::annotateInteractiveMode, false);
    session().poll();
    EXPECT_FALSE(controller().state().passThrough()) << "switching the feature off ends pass-through";

    Prefs::setBool(Pref::annotateInteractiveMode, true);
    Prefs::setString(Pref::annotateInteractiveKey, QStringLiteral("capsLock"));
    windows->setKeyDown(58, false);
    // For caps lock the latched state counts rather than a key being held down.
    windows->setCapsLock(true);
    session().poll();
    EXPECT_TRUE(controller().state().passThrough()) << "a latched caps lock keeps it on";
    windows->setCapsLock(false);
    session().poll();
    EXPECT_FALSE(controller().state().passThrough());
}

TEST_F(AnnotateControllerTest, AShortcutWithTheInteractiveKeyNeverLetsClicksThrough)
{
    constexpr quint32 rightControl = 62;
    constexpr quint32 z = 6;
    controller().show();
    // Z goes down while right Control is held, making a shortcut, so even a second in all never
    // turns on pass-through or shows the toast.
    windows->setKeyDown(rightControl, true);
    session().poll();
    windows->setKeyDown(z, true);
    clock.advance(0.5);
    session().poll();
    windows->setKeyDown(z, false);
    clock.advance(0.5);
    session().poll();
    EXPECT_FALSE(controller().state().passThrough()) << "Right Ctrl+Z is a shortcut, however long it is held";
    EXPECT_TRUE(toast().isEmpty());

    windows->setKeyDown(rightControl, false);
    session().poll();
    // Pass-through returns only after right Control is released and then held alone again.
    windows->setKeyDown(rightControl, true);
    session().poll();
    clock.advance(0.2);
    session().poll();
    ASSERT_TRUE(controller().state().passThrough()) << "let go and held alone again";
    windows->setKeyDown(z, true);
    session().poll();
    EXPECT_FALSE(controller().state().passThrough()) << "a shortcut that follows ends it";
}

TEST_F(AnnotateControllerTest, WithoutACompositorTheDesktopPicturesLeaveEveryWindowOfOursOut)
{
    constexpr quint32 rightControl = 62;
    // Each grab request records whether the app's own windows were left out and whether capture
    // was held.
    windows->setCompositor(false);
    FakeScreenGrabber& grabber = fake->fakeCapture();
    controller().show();
    windows->setKeyDown(rightControl, true);
    session().poll();
    clock.advance(0.2);
    session().poll();
    windows->setKeyDown(rightControl, false);
    session().poll();
    controller().screensChanged();
    // At the start, after the interactive key, after the display change: one picture per display each.
    const QList<FakeScreenGrabber::Request> requests = grabber.requests();
    // Three moments with two displays each make six requests.
    ASSERT_EQ(requests.size(), 6);
    for (const FakeScreenGrabber::Request& request : requests) {
        EXPECT_TRUE(request.excludingApp) << "the toolbar and older canvases would stay as ghosts";
        EXPECT_TRUE(request.held) << "the capture was held before the first window showed";
    }
    controller().hide();
    // The toast from the interactive key is still on screen, so the grabber stays held until the
    // toasts are reset.
    EXPECT_TRUE(grabber.isHeld()) << "the interactive mode's toast still shows, and holds it";
    Toast::resetForTesting();
    EXPECT_FALSE(grabber.isHeld()) << "let go once the session and the toast are gone";
}

TEST_F(AnnotateControllerTest, AScreenshotWithoutASessionIsTakenAtOnce)
{
    FakeScreenGrabber& grabber = fake->fakeCapture();
    // false asks for a copy rather than a save, matching the clipboard toast.
    controller().captureScreenshot(false);
    ASSERT_EQ(grabber.requests().size(), 1) << "no wait for a toolbar that is not there";
    EXPECT_TRUE(grabber.requests().front().excluding.isEmpty());
    EXPECT_FALSE(grabber.requests().front().excludingApp);
    EXPECT_FALSE(grabber.requests().front().held) << "nothing is redirected for it";
    // The capture completes later, so the test spins the event loop until the toast appears.
    EXPECT_TRUE(QTest::qWaitFor([] { return toast() == QStringLiteral("Screenshot copied to clipboard"); }));

    // When windows cannot be left out, the second capture also goes out at once, making two
    // requests in all.
    grabber.setCanLeaveWindowsOut(false);
    controller().captureScreenshot(false);
    EXPECT_EQ(grabber.requests().size(), 2) << "nothing to hide either where windows cannot be left out";
}

TEST_F(AnnotateControllerTest, PastesAreOffsetCopiesTakenAsOneStep)
{
    controller().show();
    drawStroke(canvas(0), {100, 100});
    drawStroke(canvas(0), {200, 200});
    controller().copyAnnotations();
    EXPECT_EQ(toast(), QStringLiteral("2 annotation(s) copied"));
    controller().pasteAnnotations();
    controller().pasteAnnotations();
    // Two strokes plus two pastes of two items each give six.
    ASSERT_EQ(canvas(0).items().size(), 6);
    const AnnotationItem& original = *canvas(0).items()[0];
    const AnnotationItem& copy = *canvas(0).items()[2];
    EXPECT_NE(copy.id, original.id);
    // A paste shifts copies 16 right and 16 up from the originals, so index 2 is the first stroke
    // moved, and the second paste lands on the first paste rather than a further 16 on.
    EXPECT_EQ(copy.first(), original.first() + QPointF(16, -16));
    EXPECT_EQ(canvas(0).items()[4]->first(), copy.first()) << "a second paste lands on the first";
    canvas(0).undo();
    // Both items of one paste go in a single undo step, so one undo leaves four.
    EXPECT_EQ(canvas(0).items().size(), 4) << "one undo takes back one paste";

    drawStroke(canvas(1), {10, 10});
    controller().setActiveCanvas(&canvas(1));
    // The clipboard still holds the two strokes from display 0, so display 1 goes from one item to
    // three.
    controller().pasteAnnotations();
    EXPECT_EQ(canvas(1).items().size(), 3) << "copy on one display, paste on another";

    // With no active canvas the copy comes from the display under the pointer, and x 3000 is on
    // the right-hand display with its three items.
    controller().setActiveCanvas(nullptr);
    windows->setPointer({3000, 500});
    controller().copyAnnotations();
    EXPECT_EQ(controller().clipboard().size(), 3);
}

} // namespace
} // namespace scrivio
