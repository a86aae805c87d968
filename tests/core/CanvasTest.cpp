/*
 * Drives the annotation canvas through the shared fixture's clock, state and drag and click
 * helpers, then checks what can be observed: item lists, opacity, undo and redo depths, animation
 * flags, redraw signals and requests sent to hosts, controllers and screen capture. Time moves
 * only when a test advances the fixture clock and calls tick, so each check sees one fixed moment.
 * Several tests plug in a fake host to control the pointer, focus and screen answers. One test
 * builds its own canvas so it can catch capture requests.
 */
#include "core/Color.h"
#include "support/CanvasHarness.h"

#include <QSignalSpy>

namespace scrivio {
namespace {

using test::CanvasFixture;
using test::FakeCanvasHost;

class CanvasTest : public CanvasFixture {};

TEST_F(CanvasTest, AutoEraseFadesOverHalfASecondThenGoes)
{
    // The first stroke is drawn with auto-erase on and the second with it off, so one item fades
    // while the other must stay at full opacity to the end.
    Prefs::setDouble(Pref::annotateAutoEraseDelay, 3);
    state->setAutoErase(true);
    state->setTool(AnnotateTool::pen);
    drag({10, 10}, {100, 100});
    state->setAutoErase(false);
    drag({10, 200}, {100, 200});
    ASSERT_EQ(canvas->items().size(), 2);
    ASSERT_TRUE(canvas->isAnimating());
    // A copy is kept because the fading item leaves the list before the last step, yet its opacity
    // is still read at that step.
    const AnnotationItem fading = *canvas->items().first();

    struct Step {
        double at;
        double opacity;
        int items;
        bool animating;
    };
    // Times are absolute seconds since drawing, with a 3 s delay; opacity follows 1 minus the time
    // past the delay over 0.5 s, so at 3.25 it is 1 - 0.25/0.5 = 0.5. At 3.5 the item is still
    // listed at zero opacity, and only a later tick removes it and ends the animation.
    const Step steps[] = {{3.0, 1.0, 2, true}, {3.25, 0.5, 2, true}, {3.5, 0.0, 2, true}, {3.6, 0.0, 1, false}};
    double elapsed = 0;
    for (const Step& s : steps) {
        // The clock advances by the gap from the previous step, so the four steps land on their
        // absolute times.
        clock.advance(s.at - elapsed);
        elapsed = s.at;
        canvas->tick();
        EXPECT_NEAR(canvas->opacity(fading), s.opacity, 1e-9) << s.at;
        EXPECT_EQ(canvas->items().size(), s.items) << s.at;
        EXPECT_EQ(canvas->isAnimating(), s.animating) << s.at;
    }
    EXPECT_EQ(canvas->undoStack().size(), 2) << "auto-erase removals take no undo step";
    // The item left in the list is the stroke drawn without auto-erase.
    EXPECT_EQ(canvas->opacity(*canvas->items().first()), 1.0);
}

TEST_F(CanvasTest, AutoEraseAgesIgnoreTheWallClockBeingSet)
{
    Prefs::setDouble(Pref::annotateAutoEraseDelay, 3);
    state->setAutoErase(true);
    state->setTool(AnnotateTool::pen);
    drag({10, 10}, {100, 100});
    const AnnotationItem item = *canvas->items().first();

    // Moving only the wall clock, without advancing elapsed time, must neither age the item nor
    // remove it.
    clock.setWall(clock.wall() + 3600);
    canvas->tick();
    EXPECT_EQ(canvas->opacity(item), 1.0) << "the clock set an hour ahead";
    EXPECT_EQ(canvas->items().size(), 1);

    clock.setWall(clock.wall() - 7200);
    // The wall clock now sits an hour behind where it started; 3.6 s of elapsed time still passes
    // the 3 s delay plus the half-second fade.
    clock.advance(3.6);
    canvas->tick();
    EXPECT_TRUE(canvas->items().isEmpty()) << "set back, the item still goes on time";
}

TEST_F(CanvasTest, LaserTrailAnimatesUntilItFades)
{
    FakeCanvasHost host;
    canvas->setHost(&host);
    state->setTool(AnnotateTool::laser);
    canvas->mouseDown({{100, 100}, 1, {}});
    EXPECT_TRUE(canvas->isAnimating());
    // Five drags 1/60 s apart, 20 points each, feed one continuous trail that must hold more than
    // three points.
    for (int i = 1; i <= 5; ++i) {
        clock.advance(1.0 / 60);
        canvas->mouseDragged({{100.0 + 20 * i, 100}, 1, {}});
        canvas->tick();
    }
    EXPECT_EQ(canvas->laser().strokes().size(), 1);
    EXPECT_GT(canvas->laser().strokes().front().size(), 3);
    EXPECT_TRUE(canvas->items().isEmpty()) << "the laser never makes an item";

    // The release is missed: the first frame with the button up drops the target.
    host.primaryButtonDown = false;
    canvas->tick();
    EXPECT_FALSE(canvas->laser().target());
    // By 0.81 s after the target is dropped, the whole trail has faded and the canvas no longer
    // needs ticks.
    clock.advance(0.81);
    canvas->tick();
    EXPECT_TRUE(canvas->laser().isEmpty());
    EXPECT_FALSE(canvas->isAnimating());
    EXPECT_TRUE(canvas->undoStack().isEmpty());
}

TEST_F(CanvasTest, PixelatedPictureArrivesOnlyForAnItemStillThere)
{
    struct Request {
        QRectF rect;
        quint32 display;
        bool excludingApp;
        std::function<void(const QImage&)> done;
    };
    std::vector<Request> requests;
    FakeCanvasHost host;
    // This canvas gets its own capture callback. The callback records each request together with
    // its completion, so the test decides when each capture answers and with what picture.
    Canvas pixelating(QSizeF(1000, 800), *state,
                      {&clock, tickers.factory(),
                       [&](const QRectF& r, quint32 d, bool excl, std::function<void(const QImage&)> done) {
                           requests.push_back({r, d, excl, std::move(done)});
                       }});
    pixelating.setHost(&host);
    state->setTool(AnnotateTool::redact);
    auto redact = [&](QPointF from, QPointF to) {
        pixelating.mouseDown({from, 1, {}});
        pixelating.mouseDragged({to, 1, {}});
        pixelating.mouseUp({to, 1, {}});
    };
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);

    redact({10, 20}, {110, 70});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rect, QRectF(1930, 20, 100, 50)) << "global rectangle: moved by the window's origin";
    EXPECT_EQ(requests[0].display, 7u);
    EXPECT_TRUE(requests[0].excludingApp);
    requests[0].done(picture);
    EXPECT_FALSE(pixelating.items().first()->image.isNull());
    EXPECT_EQ(pixelating.undoStack().size(), 1) << "setting the picture takes no undo step";

    redact({200, 200}, {300, 300});
    // The second redaction is undone before its capture answers, so the late picture must not
    // bring it back; the list keeps only the first redaction.
    pixelating.undo();
    requests[1].done(picture);
    EXPECT_EQ(pixelating.items().size(), 1);

    redact({200, 200}, {300, 300});
    // A null image stands for a capture that failed.
    requests[2].done(QImage());
    EXPECT_TRUE(pixelating.items().last()->image.isNull()) << "a failed capture leaves the hatched block";

    redact({500, 500}, {502, 560}); // too narrow to capture
    // Clearing the fake host's location makes the next drag fall on no screen.
    host.where.reset();
    redact({600, 600}, {700, 700}); // not on a screen
    // Neither of the last two drags sends a request, so the count stays at the three made above.
    EXPECT_EQ(requests.size(), 3u);
}

TEST_F(CanvasTest, ScrollChangesWidthOnlyWithOptionOrCommand)
{
    struct Case {
        double start;
        double delta;
        Modifiers mods;
        double expected;
    };
    // Each case sets its own starting width. With option or command, a scroll moves the width one
    // step toward the sign of its delta whatever its size, so -2 from 5 gives 4. A width of 40
    // does not grow and 1 does not shrink. Shift, no modifier or a zero delta leave the width
    // alone.
    const Case cases[] = {
        {40, 1, Modifier::command, 40}, {1, -1, Modifier::command, 1}, {5, 1, Modifier::option, 6},
        {5, -2, Modifier::option, 4},   {5, 1, Modifier::shift, 5},    {5, 1, {}, 5},
        {5, 0, Modifier::command, 5},
    };
    for (const Case& c : cases) {
        state->setWidth(c.start);
        canvas->scrollWheel({{0, 0}, c.delta, c.mods});
        EXPECT_EQ(state->width(), c.expected) << c.start << " " << c.delta;
    }
    // The last case leaves the width at 5, and the stored preference must then hold that value.
    EXPECT_EQ(Prefs::doubleFor(Pref::annotateLineWeight), 5) << "the width persists";
}

TEST_F(CanvasTest, RightClickCyclesTheFavourites)
{
    const QStringList order = {QStringLiteral("#FFCC00"), QStringLiteral("#34C759"), QStringLiteral("#0A84FF"),
                               QStringLiteral("#BF5AF2"), QStringLiteral("#FF3B30")};
    // Each right-click moves the colour to the next favourite in this order, starting from the
    // fixture's colour.
    for (const QString& expected : order) {
        canvas->rightMouseDown({});
        EXPECT_EQ(hexString(state->color()), expected);
    }
    // A colour outside the favourites goes to #FF3B30 on the next right-click.
    state->setColor(QColor(1, 2, 3));
    canvas->rightMouseDown({});
    EXPECT_EQ(hexString(state->color()), QStringLiteral("#FF3B30"));
}

TEST_F(CanvasTest, DoubleClickOnTextRemovesTheDotOfTheFirstClick)
{
    state->setTool(AnnotateTool::text);
    click({100, 400});
    type(QStringLiteral("Hello"));
    canvas->commitText();
    ASSERT_EQ(summary(), QStringLiteral("text\"Hello\""));
    const QUuid textID = canvas->items().first()->id;
    const QPointF onText = canvas->items().first()->textRect().center();

    state->setTool(AnnotateTool::pen);
    // A single pen click on the text adds a dot, as it would anywhere else.
    click(onText);
    EXPECT_EQ(summary(), QStringLiteral("text\"Hello\" pen"));
    // The third argument is the click count. The double-click drops the dot from the first click
    // and also lifts the text into the editor, so the undo depth falls back to the text's one
    // step.
    click(onText, {}, 2);
    EXPECT_EQ(summary(), QString()) << "the text is lifted out while it is edited";
    ASSERT_NE(canvas->editor(), nullptr);
    EXPECT_EQ(canvas->editor()->text(), QStringLiteral("Hello"));
    EXPECT_EQ(canvas->undoStack().size(), 1);
    canvas->commitText();
    EXPECT_EQ(summary(), QStringLiteral("text\"Hello\""));
    // Committing puts the text back under its original id.
    EXPECT_EQ(canvas->items().first()->id, textID);
}

TEST_F(CanvasTest, UndoWithOnlyTheEditorOpenCommitsFirst)
{
    state->setTool(AnnotateTool::text);
    click({100, 400});
    type(QStringLiteral("draft"));
    // With only the editor open, undo first commits the draft as a step and then undoes that step,
    // so the list is empty and the redo stack holds one step.
    canvas->undo();
    EXPECT_EQ(canvas->editor(), nullptr);
    EXPECT_TRUE(canvas->items().isEmpty());
    EXPECT_EQ(canvas->redoStack().size(), 1);
    EXPECT_FALSE(state->textFocused());
}

TEST_F(CanvasTest, PressOnAnItemThatWentAwayFallsBackToTheTool)
{
    state->setTool(AnnotateTool::rect);
    drag({100, 100}, {200, 200});
    // The command-click lands on the rectangle's left edge and starts a press on it.
    canvas->mouseDown({{100, 150}, 1, Modifier::command});
    ASSERT_TRUE(canvas->press());
    // Undo removes the pressed rectangle while the button is still down.
    canvas->undo();
    canvas->mouseDragged({{300, 300}, 1, {}});
    canvas->mouseUp({{300, 300}, 1, {}});
    // The rest of the drag neither brings the rectangle back nor leaves a press behind.
    EXPECT_TRUE(canvas->items().isEmpty());
    EXPECT_FALSE(canvas->press());
}

TEST_F(CanvasTest, ControllerGetsPressesKeysAndModifiers)
{
    struct Controller : CanvasController {
        Canvas* active = nullptr;
        int keys = 0, polls = 0;
        bool consume = true;
        void setActiveCanvas(Canvas* c) override { active = c; }
        bool handleKey(const KeyEvent&, Canvas&) override { return ++keys, consume; }
        void pollModifiers() override { ++polls; }
    } controller;
    FakeCanvasHost host;
    host.keyWindow = false;

    // With no controller set, a key is not handled and a modifier change goes nowhere; the poll
    // count checked at the end shows this earlier call was not counted.
    EXPECT_FALSE(canvas->keyDown({}));
    canvas->flagsChanged();
    canvas->setController(&controller);
    canvas->setHost(&host);
    // A press makes this canvas the controller's active one. Because the fake host reports its
    // window as not key, the press also asks for focus once.
    canvas->mouseDown({{5, 5}, 1, {}});
    EXPECT_EQ(controller.active, canvas.get());
    EXPECT_EQ(host.focusRequests, 1);
    // keyDown returns whatever the controller's handleKey returns.
    EXPECT_TRUE(canvas->keyDown({}));
    controller.consume = false;
    EXPECT_FALSE(canvas->keyDown({}));
    canvas->flagsChanged();
    EXPECT_EQ(controller.polls, 1);
}

TEST_F(CanvasTest, IndicatorRedrawsFollowThePreference)
{
    QSignalSpy redraws(canvas.get(), &Canvas::needsDisplay);
    // With the tool indicator preference at its default, moving the pointer asks for one redraw.
    canvas->mouseMoved({5, 5});
    EXPECT_EQ(redraws.count(), 1);
    Prefs::setBool(Pref::annotateToolIndicator, false);
    // With the indicator off no redraw is asked for, but the pointer location is still recorded.
    canvas->mouseMoved({6, 6});
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(canvas->mouseLocation(), QPointF(6, 6));
    canvas->mouseExited();
    // Leaving the view clears the recorded location.
    EXPECT_FALSE(canvas->mouseLocation());
}

} // namespace
} // namespace scrivio
