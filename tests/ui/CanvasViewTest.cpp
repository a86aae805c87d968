/*
 * Checks how CanvasView turns input into canvas changes. View mouse points become canvas points
 * with y pointing up. Alt or Ctrl with the wheel changes the stroke width. Typing goes through a
 * hidden CanvasTextField child that feeds the canvas editor and commits on Ctrl+Return or Escape.
 * Each test gets a fresh AnnotateState and an 800 × 600 view shown with a manual clock, and
 * teardown flushes deferred deletions after destroying both.
 */
#include "ui/annotate/CanvasView.h"

#include "support/TestSupport.h"
#include "ui/annotate/CanvasTextEditor.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWheelEvent>

namespace scrivio {
namespace {

class CanvasViewTest : public test::PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        state = std::make_unique<AnnotateState>();
        view = std::make_unique<CanvasView>(*state, CanvasServices{&clock, {}, {}});
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        state.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PrefsFixture::TearDown();
    }
    // Found by findChild, so it is null while no text field exists, including after a commit once
    // deferred deletions have run.
    CanvasTextField* field() const { return view->findChild<CanvasTextField*>(); }

    test::ManualClock clock;
    std::unique_ptr<AnnotateState> state;
    std::unique_ptr<CanvasView> view;
};

TEST_F(CanvasViewTest, ViewPointsBecomeCanvasPointsOnce)
{
    state->setTool(AnnotateTool::rect);
    // Shift stays held through press, move and release, so the square constraint applies all the
    // way.
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 500));
    QTest::mouseMove(view.get(), QPoint(160, 480));
    // This move reports the left button as held, as during a drag, in addition to the QTest move
    // just before it.
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 480), view->mapToGlobal(QPointF(160, 480)), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(view.get(), &move);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(160, 480));
    ASSERT_EQ(view->canvas().items().size(), 1);
    // y up: view y 500 is canvas y 100; shift makes a 60-point square growing upwards.
    EXPECT_EQ(view->canvas().items()[0]->rect(), QRectF(100, 100, 60, 60));
}

TEST_F(CanvasViewTest, AltOrCtrlScrollChangesTheWidthWhicheverAxisTheWheelArrivesOn)
{
    struct Case {
        const char* what;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        double width;
    };
    // 120 is one standard wheel notch. From a width of 5, up gives 6 and down gives 4. With both
    // axes the vertical 120 wins over −120. With no modifier or only Shift the width stays 5.
    const Case cases[] = {
        {"Alt, the wheel reported sideways", {120, 0}, Qt::AltModifier, 6},
        {"Alt, down, reported sideways", {-120, 0}, Qt::AltModifier, 4},
        {"Ctrl, vertical", {0, 120}, Qt::ControlModifier, 6},
        {"Ctrl, both axes: the vertical one counts", {-120, 120}, Qt::ControlModifier, 6},
        {"no modifier, sideways", {120, 0}, Qt::NoModifier, 5},
        {"Shift, sideways", {120, 0}, Qt::ShiftModifier, 5},
    };
    for (const Case& c : cases) {
        // Each case starts from the same width, so each expectation measures a single step.
        state->setWidth(5);
        QWheelEvent wheel(QPointF(200, 200), view->mapToGlobal(QPointF(200, 200)), QPoint(), c.angle, Qt::NoButton,
                          c.modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &wheel);
        EXPECT_EQ(state->width(), c.width) << c.what;
    }
}

TEST_F(CanvasViewTest, TypedTextGoesThroughAnInvisibleField)
{
    state->setTool(AnnotateTool::text);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    CanvasTextField* typing = field();
    ASSERT_NE(typing, nullptr);
    EXPECT_TRUE(typing->isVisible());
    // The click was at view y 100.
    EXPECT_EQ(typing->geometry().top(), 100) << "the field hangs down from the click";

    QTest::keyClicks(typing, QStringLiteral("Hi"));
    // Simulates an input method committing a composed character, which must reach the editor text
    // just as typed keys do.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("é"));
    QApplication::sendEvent(typing, &composed);
    EXPECT_EQ(view->canvas().editorItem()->text, QStringLiteral("Hié"));
    // The field is at least as wide as the item's text and uses its color, so the caret it shows
    // lines up with the drawn glyphs.
    EXPECT_GE(typing->width(), view->canvas().editorItem()->textRect().width());
    EXPECT_EQ(typing->palette().color(QPalette::Text), view->canvas().editorItem()->textColor());

    // The field shows at most its caret: the glyphs themselves are the canvas's to draw.
    const QImage shown = typing->grab().toImage();
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            inked += qAlpha(shown.pixel(x, y)) > 40;
    // Pixels with alpha above 40 count as ink; fewer than three per row of the field leaves room
    // for a thin caret but not for text.
    EXPECT_LT(inked, 3 * typing->height());

    // Plain Return adds a line break, while Ctrl+Return ends editing and commits the item.
    QTest::keyClick(typing, Qt::Key_Return);
    QTest::keyClicks(typing, QStringLiteral("x"));
    EXPECT_EQ(view->canvas().editorItem()->text, QStringLiteral("Hié\nx"));
    QTest::keyClick(typing, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view->canvas().editor(), nullptr);
    ASSERT_EQ(view->canvas().items().size(), 1);
    EXPECT_EQ(view->canvas().items()[0]->text, QStringLiteral("Hié\nx"));
    // The field goes through deferred deletion, so it lingers until those posted events are
    // delivered.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(field(), nullptr);
}

TEST_F(CanvasViewTest, EscapeInTheFieldCommits)
{
    state->setTool(AnnotateTool::text);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    ASSERT_NE(field(), nullptr);
    QTest::keyClicks(field(), QStringLiteral("done"));
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(view->canvas().editor(), nullptr);
    ASSERT_EQ(view->canvas().items().size(), 1);
    // View y 300 maps to canvas y 300 in a 600-high view, so the item starts exactly at the click.
    EXPECT_EQ(view->canvas().items()[0]->first(), QPointF(300, 300));
}

} // namespace
} // namespace scrivio
