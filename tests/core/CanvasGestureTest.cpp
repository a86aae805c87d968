/*
 * Drives a Canvas through CanvasFixture's mouse helpers. One table plays a whole session of
 * gestures in order, and after each row it checks the item summary, the depths of the undo and
 * redo stacks and the matching canUndo/canRedo flags. A second table checks Canvas::constrain, the
 * shift rule that squares box kinds and snaps line-like kinds to 45° steps.
 */
#include "core/Geometry.h"
#include "support/CanvasHarness.h"

#include <functional>

namespace scrivio {
namespace {

using test::CanvasFixture;
// Modifier sets passed to the harness's click and drag.
constexpr Modifiers kNone;
constexpr Modifiers kCmd(Modifier::command);
constexpr Modifiers kShift(Modifier::shift);
constexpr Modifiers kOption(Modifier::option);
constexpr Modifiers kControl(Modifier::control);

class CanvasGestureTest : public CanvasFixture {};

// One session, row by row: each gesture, then the items and the depth of both history stacks.
TEST_F(CanvasGestureTest, GestureTable)
{
    // A row's items string is the harness summary: kinds in order, with :filled, :auto and step
    // numbers as suffixes.
    struct Row {
        const char* gesture;
        std::function<void()> act;
        const char* items; // null: checked by the row itself
        int undo;
        int redo;
        std::function<void()> check = [] {};
    };
    auto use = [this](AnnotateTool tool) { state->setTool(tool); };
    auto lastItem = [this] { return *canvas->items().last(); };

    // Rows share one canvas and run in order, so each row's counts build on all earlier rows.
    // Removing or reordering one shifts every later expectation.
    const std::vector<Row> rows = {
        {"pen: press, drag, release",
         [&] {
             use(AnnotateTool::pen), drag({100, 100}, {200, 150});
         },
         "pen", 1, 0,
         [&] {
             EXPECT_EQ(lastItem().points.size(), 11);
             EXPECT_EQ(lastItem().width, 4);
         }},
        {"line with shift snaps to 45°",
         [&] {
             use(AnnotateTool::line), drag({100, 300}, {200, 330}, kShift);
         },
         "pen line", 2, 0,
         [&] {
             // Shift keeps the drag's length and turns it to the nearest 45° direction: (100, 30)
             // becomes horizontal with length hypot(100, 30) ≈ 104.4.
             EXPECT_NEAR(lastItem().last().x(), 100 + std::hypot(100, 30), 1e-9);
             EXPECT_NEAR(lastItem().last().y(), 300, 1e-9);
         }},
        {"rect with shift is a square",
         [&] {
             // The drag (60, −20) becomes (60, −60), so the box runs from y 240 to 300.
             use(AnnotateTool::rect), drag({300, 300}, {360, 280}, kShift);
         },
         "pen line rect", 3, 0, [&] { EXPECT_EQ(lastItem().rect(), QRectF(300, 240, 60, 60)); }},
        {"ellipse with option is filled",
         [&] {
             use(AnnotateTool::ellipse), drag({500, 100}, {600, 160}, kOption);
         },
         "pen line rect ellipse:filled", 4, 0},
        {"arrow with control on release inverts auto-erase",
         [&] {
             // The last argument is the modifier set at release, and Control there flips the
             // item's auto-erase.
             use(AnnotateTool::arrow), drag({700, 100}, {800, 200}, kNone, 10, kControl);
         },
         "pen line rect ellipse:filled arrow:auto", 5, 0},
        {"rhombus, highlighter, redact",
         [&] {
             use(AnnotateTool::rhombus), drag({100, 500}, {150, 550});
             use(AnnotateTool::highlighter), drag({200, 500}, {300, 500});
             use(AnnotateTool::redact), drag({400, 500}, {450, 560});
         },
         "pen line rect ellipse:filled arrow:auto rhombus highlighter redact", 8, 0,
         [&] {
             EXPECT_EQ(canvas->items()[6]->width, 16) << "a highlighter is four times the width";
             EXPECT_FALSE(lastItem().filled);
         }},
        {"clear the canvas for the rest", [&] { canvas->clear(); }, "", 9, 0},
        {"rect moved under 3 points makes nothing",
         [&] {
             use(AnnotateTool::rect), drag({50, 700}, {52, 701});
         },
         "", 9, 0},
        {"pen click leaves a dot",
         [&] {
             use(AnnotateTool::pen), click({60, 760});
         },
         "pen", 10, 0,
         [&] {
             EXPECT_EQ(lastItem().points.size(), 1);
             EXPECT_EQ(canvas->clickCreatedID(), lastItem().id);
         }},
        {"three badges number themselves",
         [&] {
             // Badges number themselves 1, 2 and 3, and unlike the arrow above they are not
             // auto-erased.
             use(AnnotateTool::step), click({900, 700}), click({900, 600}), click({900, 500});
         },
         "pen step1 step2 step3", 13, 0, [&] { EXPECT_FALSE(lastItem().autoErase); }},
        {"Ctrl-click selects badge 2, delete removes it",
         [&] {
             // kCmd is Modifier::command. The click on badge 2's point selects it, and the delete
             // counts as one undo step.
             click({900, 600}, kCmd);
             EXPECT_TRUE(canvas->deleteSelection());
         },
         "pen step1 step3", 14, 0, [&] { EXPECT_FALSE(canvas->selectedID()); }},
        {"the next badge is one more than the largest",
         [&] {
             // The new badge is 4, one more than the largest remaining number (3), not the badge
             // count plus one.
             click({900, 400});
         },
         "pen step1 step3 step4", 15, 0},
        {"a move of 3 points or less changes nothing",
         [&] {
             // A (2, 2) move is about 2.83 points, within 3, so step1 stays at (900, 700) and no
             // step is added.
             use(AnnotateTool::move), drag({900, 700}, {902, 702}, kNone, 2);
         },
         "pen step1 step3 step4", 15, 0, [&] { EXPECT_EQ(canvas->items()[1]->first(), QPointF(900, 700)); }},
        {"a move of 4 points takes one step for the whole move",
         [&] {
             // The first drag event is exactly 3 points away and the later ones go past it. The
             // whole move ends as a single undo step, with the item at (920, 700).
             canvas->mouseDown({{900, 700}, 1, {}});
             for (double x : {903.0, 904.0, 910.0, 920.0})
                 canvas->mouseDragged({{x, 700}, 1, {}});
             canvas->mouseUp({{920, 700}, 1, {}});
         },
         "pen step1 step3 step4", 16, 0,
         [&] {
             EXPECT_EQ(canvas->items()[1]->first(), QPointF(920, 700));
             EXPECT_EQ(canvas->selectedID(), canvas->items()[1]->id) << "moving keeps the selection";
         }},
        {"the eraser across three items",
         [&] {
             // One eraser stroke that removes three items is a single undo step, as the next two
             // rows show by restoring and removing all three together.
             use(AnnotateTool::eraser), drag({900, 720}, {900, 380}, kNone, 34);
         },
         "pen", 17, 0},
        {"one undo brings all three back", [&] { canvas->undo(); }, "pen step1 step3 step4", 16, 1},
        {"redo removes them again", [&] { canvas->redo(); }, "pen", 17, 0},
        {"undo, then a new change empties the redo stack",
         [&] {
             // The new stroke after undo empties the redo stack, so the redo call changes nothing.
             canvas->undo();
             use(AnnotateTool::pen), drag({10, 10}, {40, 40});
             canvas->redo();
         },
         "pen step1 step3 step4 pen", 17, 0},
        {"301 changes keep 300 steps",
         [&] {
             use(AnnotateTool::pen);
             // 301 one-click dots on top of five items make 306 items, but the stack keeps only
             // 300 steps. Undoing all 300 leaves 6 items, because the first dot's step was
             // dropped.
             for (int i = 0; i < 301; ++i)
                 click({double(10 + i), 790});
         },
         nullptr, 300, 0,
         [&] {
             EXPECT_EQ(canvas->items().size(), 306);
             for (int i = 0; i < 300; ++i)
                 canvas->undo();
             EXPECT_EQ(canvas->items().size(), 6) << "the oldest of the 301 steps was dropped";
             EXPECT_FALSE(state->canUndo());
             EXPECT_TRUE(state->canRedo());
             canvas->redo();
             EXPECT_TRUE(state->canUndo());
         }},
    };

    // SCOPED_TRACE names the row in any failure. A null items string skips the summary check for
    // rows that count items themselves.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gesture);
        row.act();
        if (row.items) {
            EXPECT_EQ(summary(), QString::fromUtf8(row.items));
        }
        EXPECT_EQ(canvas->undoStack().size(), row.undo);
        EXPECT_EQ(canvas->redoStack().size(), row.redo);
        EXPECT_EQ(state->canUndo(), row.undo > 0);
        EXPECT_EQ(state->canRedo(), row.redo > 0);
        row.check();
    }
}

// Constrains from the origin. Box kinds (rect, redact, ellipse) take the larger magnitude on both
// axes with each sign kept, e.g. (10, −4) to (10, −10). Line kinds (line, arrow, pen) keep the
// length and snap to the nearest multiple of 45°, e.g. (10, 9) to the diagonal and (−10, 0.1) to
// the negative x axis.
TEST_F(CanvasGestureTest, ConstrainTable)
{
    struct Case {
        ItemKind kind;
        QPointF p;
        QPointF expected;
    };
    const double r = std::hypot(10, 4);
    const Case cases[] = {
        {ItemKind::rect, {10, -4}, {10, -10}},
        {ItemKind::redact, {-3, 8}, {-8, 8}},
        {ItemKind::ellipse, {0, -5}, {5, -5}}, // a zero component counts as positive
        {ItemKind::line, {10, 4}, {r, 0}},
        {ItemKind::arrow, {10, 9}, {std::hypot(10, 9) / std::sqrt(2), std::hypot(10, 9) / std::sqrt(2)}},
        {ItemKind::pen, {-10, 0.1}, {-std::hypot(10, 0.1), 0}},
        {ItemKind::line, {0, -7}, {0, -7}},
    };
    for (const Case& c : cases) {
        const QPointF q = Canvas::constrain(c.kind, {0, 0}, c.p);
        EXPECT_NEAR(q.x(), c.expected.x(), 1e-9) << rawValue(c.kind).toStdString();
        EXPECT_NEAR(q.y(), c.expected.y(), 1e-9) << rawValue(c.kind).toStdString();
    }
}

} // namespace
} // namespace scrivio
