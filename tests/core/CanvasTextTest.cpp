/*
 * Checks the text tool's rules on the shared canvas fixture. One long table replays a session row
 * by row; after each action it compares the item summary, whether the editor is open and the depth
 * of both history stacks, then runs the row's own extra check. Each row builds on the results of
 * the rows before it, so their order matters and one failing row can break those below. Three
 * further tests cover an auto-erased text's timestamp, redo during a re-edit and the history
 * limit.
 */
#include "core/Geometry.h"
#include "support/CanvasHarness.h"

#include <functional>

namespace scrivio {
namespace {

using test::CanvasFixture;

class CanvasTextTest : public CanvasFixture {
protected:
    // Returns the centre of the text box of the item at that list index, which is where a click
    // lands on that text.
    QPointF centreOf(int index) const { return canvas->items()[index]->textRect().center(); }
};

// One session with the text tool, row by row: what the user does, then the items (texts in quotes),
// whether the editor is open, and the depth of both history stacks.
TEST_F(CanvasTextTest, TextRuleTable)
{
    state->setTool(AnnotateTool::text);
    QUuid helloID;

    struct Row {
        const char* action;
        std::function<void()> act;
        const char* items;
        bool editing;
        int undo;
        int redo;
        // Rows without an extra check use this empty default.
        std::function<void()> check = [] {};
    };
    const std::vector<Row> rows = {
        {"a click opens the editor",
         [&] {
             // A click on empty canvas with the text tool opens the editor, but it adds no step
             // and nothing to the list until a commit.
             click({100, 700});
         },
         "", true, 0, 0,
         [&] {
             EXPECT_TRUE(state->textFocused());
             EXPECT_EQ(state->toolbarRow(), ToolbarRow::text());
         }},
        {"typing shows in the live item", [&] { type(QStringLiteral("Hello")); }, "", true, 0, 0,
         [&] {
             // The text being edited lives in a separate item outside the list, so the summary
             // stays empty while that item holds the typed words.
             EXPECT_EQ(canvas->editorItem()->text, QStringLiteral("Hello"));
             EXPECT_EQ(canvas->editorItem()->textStyle, state->textStyle());
             EXPECT_GE(canvas->editor()->frame().width(), canvas->editorItem()->textRect().width());
         }},
        {"a click inside keeps editing", [&] { click(canvas->editorItem()->textRect().center()); }, "", true, 0, 0},
        {"a click outside commits and opens nothing",
         [&] {
             // The click outside only commits; it does not open a second editor at the new spot.
             click({500, 300});
         },
         "text\"Hello\"", false, 1, 0,
         [&] {
             helloID = canvas->items()[0]->id;
             EXPECT_FALSE(state->textFocused());
         }},
        {"blank text is discarded without a step",
         [&] {
             // The first click opens an editor on empty canvas; the second commits text made only
             // of blanks and line breaks, which is dropped without a step.
             click({500, 300});
             type(QStringLiteral("  \n \n"));
             click({600, 100});
         },
         "text\"Hello\"", false, 1, 0},
        {"two lines stay, trailing line breaks go",
         [&] {
             click({100, 400});
             type(QStringLiteral("one\ntwo\n\n"));
             canvas->commitText();
         },
         "text\"Hello\" text\"one\ntwo\"", false, 2, 0,
         [&] {
             AnnotationItem oneLine = *canvas->items()[1];
             oneLine.text = QStringLiteral("one");
             // With both lines kept, the box must be more than 1.8 times as tall as the same item
             // holding only its first line.
             EXPECT_GT(canvas->items()[1]->textRect().height(), 1.8 * oneLine.textRect().height());
         }},
        {"a click on a text re-edits it, lifted out of the list", [&] { click(centreOf(0)); }, "text\"one\ntwo\"", true,
         2, 0, [&] { EXPECT_EQ(canvas->editor()->text(), QStringLiteral("Hello")); }},
        {"rewriting keeps the id and the stacking place",
         [&] {
             // type sets the editor's whole text rather than appending to it, as the empty string
             // in a later row shows.
             type(QStringLiteral("Goodbye"));
             canvas->commitText();
         },
         "text\"Goodbye\" text\"one\ntwo\"", false, 3, 0, [&] { EXPECT_EQ(canvas->items()[0]->id, helloID); }},
        {"one undo brings the former words back", [&] { canvas->undo(); }, "text\"Hello\" text\"one\ntwo\"", false, 2,
         1, [&] { EXPECT_EQ(canvas->items()[0]->id, helloID); }},
        {"redo the rewrite", [&] { canvas->redo(); }, "text\"Goodbye\" text\"one\ntwo\"", false, 3, 0,
         [&] { EXPECT_EQ(canvas->items()[0]->id, helloID); }},
        {"an unchanged re-edit adds no step",
         [&] {
             // The ItemRef held before the re-edit is compared afterwards to show that the
             // untouched item itself goes back.
             const ItemRef before = canvas->items()[0];
             click(centreOf(0));
             canvas->commitText();
             EXPECT_EQ(canvas->items()[0], before) << "the very same item goes back";
         },
         "text\"Goodbye\" text\"one\ntwo\"", false, 3, 0},
        {"emptying a text deletes it",
         [&] {
             click(centreOf(1));
             // Setting the text to empty and committing removes the item, and the removal takes a
             // step of its own.
             type(QString());
             canvas->commitText();
         },
         "text\"Goodbye\"", false, 4, 0},
        {"one undo restores it", [&] { canvas->undo(); }, "text\"Goodbye\" text\"one\ntwo\"", false, 3, 1},
        {"a drag with the text tool moves the text without opening it",
         [&] {
             const QPointF from = centreOf(0);
             // The text was placed by a click at (100, 700), so the drag by (50, -20) moves its
             // first point to (150, 680). The new step also empties the redo stack.
             drag(from, from + QPointF(50, -20));
         },
         "text\"Goodbye\" text\"one\ntwo\"", false, 4, 0,
         [&] {
             EXPECT_EQ(canvas->items()[0]->first(), QPointF(150, 680));
             EXPECT_EQ(canvas->items()[0]->id, helloID);
         }},
        {"restyling a Ctrl-selected text is one step per change",
         [&] {
             // A command-click selects the text without opening the editor, yet still gives focus
             // to the text controls.
             click(centreOf(0), Modifier::command);
             EXPECT_TRUE(canvas->selectionIsText());
             EXPECT_TRUE(state->textFocused());
             // Each style change is applied through applyStyleToActiveText, and each application
             // adds one step, so the depth goes from 4 to 6.
             state->setTextStyle(TextStyle::pill);
             canvas->applyStyleToActiveText();
             state->setColor(QColor(0, 0, 255));
             canvas->applyStyleToActiveText();
         },
         "text\"Goodbye\" text\"one\ntwo\"", false, 6, 0,
         [&] {
             EXPECT_EQ(canvas->items()[0]->textStyle, TextStyle::pill);
             EXPECT_EQ(canvas->items()[0]->color, QColor(0, 0, 255));
             EXPECT_EQ(canvas->items()[1]->textStyle, TextStyle::outline) << "only the selection is restyled";
         }},
        {"Ctrl+Return commits; Return alone is the editor's",
         [&] {
             click({300, 200});
             type(QStringLiteral("a"));
             // Return without the command modifier returns false and leaves the newline to the
             // editor; with the modifier, the text is committed.
             EXPECT_FALSE(canvas->editorInsertNewline({}));
             EXPECT_TRUE(canvas->editorInsertNewline(Modifier::command));
         },
         "text\"Goodbye\" text\"one\ntwo\" text\"a\"", false, 7, 0},
        {"Escape closes an open drawer first, then commits",
         [&] {
             click({300, 100});
             type(QStringLiteral("b"));
             state->setDrawer(ToolbarDrawer::style);
             // The first Escape only closes the drawer and keeps the editor open; the second
             // commits "b".
             EXPECT_TRUE(canvas->editorCancel());
             EXPECT_FALSE(state->drawer());
             EXPECT_NE(canvas->editor(), nullptr);
             EXPECT_TRUE(canvas->editorCancel());
         },
         "text\"Goodbye\" text\"one\ntwo\" text\"a\" text\"b\"", false, 8, 0},
        {"clearing commits the text first",
         [&] {
             click({700, 500});
             type(QStringLiteral("c"));
             // Clearing first commits "c" as one step and then clears as another, so the depth
             // goes from 8 to 10.
             canvas->clear();
         },
         "", false, 10, 0},
        {"a double-click with the pen opens the text and leaves no dot",
         [&] {
             // Undoing the clear brings back the four earlier texts plus "c", which puts "b" at
             // index 3.
             canvas->undo();
             state->setTool(AnnotateTool::pen);
             click(centreOf(3));
             // The pen click adds a dot. The double-click removes it and lifts "b" into the
             // editor, leaving nine undo steps with the clear still redoable.
             click(centreOf(3), {}, 2);
         },
         "text\"Goodbye\" text\"one\ntwo\" text\"a\" text\"c\"", true, 9, 1,
         [&] { EXPECT_EQ(canvas->editor()->text(), QStringLiteral("b")); }},
    };

    for (const Row& row : rows) {
        // Failures are labelled with the row's action.
        SCOPED_TRACE(row.action);
        row.act();
        EXPECT_EQ(summary(), QString::fromUtf8(row.items));
        EXPECT_EQ(canvas->editor() != nullptr, row.editing);
        EXPECT_EQ(canvas->undoStack().size(), row.undo);
        EXPECT_EQ(canvas->redoStack().size(), row.redo);
        row.check();
    }
}

TEST_F(CanvasTextTest, ReEditOfAnAutoErasedTextRestartsItsClock)
{
    state->setTool(AnnotateTool::text);
    state->setAutoErase(true);
    click({100, 700});
    type(QStringLiteral("fades"));
    canvas->commitText();
    const double created = canvas->items()[0]->createdAt;
    EXPECT_TRUE(canvas->items()[0]->autoErase);
    EXPECT_TRUE(canvas->isAnimating());

    clock.advance(2);
    click(centreOf(0));
    type(QStringLiteral("fades later"));
    canvas->commitText();
    // The re-edit 2 s later resets the creation time to the commit time, so the auto-erase delay
    // counts again from there.
    EXPECT_EQ(canvas->items()[0]->createdAt, created + 2);
}

// The canvas fuzz target breaks "ids are unique" on this: redo from the toolbar while a text is re-edited
// brought back a list that still held that text, and the commit put it in a second time.
TEST_F(CanvasTextTest, RedoWhileReEditingKeepsEveryIdOnce)
{
    state->setTool(AnnotateTool::text);
    click({100, 700});
    type(QStringLiteral("note"));
    canvas->commitText();
    state->setTool(AnnotateTool::pen);
    drag({300, 300}, {400, 400});
    canvas->undo();
    state->setTool(AnnotateTool::text);
    click(centreOf(0));
    ASSERT_NE(canvas->editor(), nullptr);

    // The redo restores the pen stroke while the note is lifted out of the list. The commit must
    // then leave the note in the list once, beside the stroke.
    canvas->redo();
    canvas->commitText();

    EXPECT_EQ(summary(), QStringLiteral("text\"note\" pen"));
}

// The canvas fuzz target breaks "history never exceeds 300" on this: the step a re-edit adds was not
// trimmed, so a full history grew to 301.
TEST_F(CanvasTextTest, ReEditOnAFullHistoryKeeps300Steps)
{
    state->setTool(AnnotateTool::text);
    click({100, 700});
    type(QStringLiteral("a"));
    canvas->commitText();
    state->setTool(AnnotateTool::pen);
    // One text step and 300 pen dots at separate points make 301 steps. The check below shows the
    // stack holds at most 300, so the oldest step has already been dropped.
    for (int i = 0; i < 300; ++i)
        click({double(10 + i), 100});
    ASSERT_EQ(canvas->undoStack().size(), 300);

    state->setTool(AnnotateTool::text);
    click(centreOf(0));
    type(QStringLiteral("ab"));
    // The re-edit adds one more step, and the oldest is trimmed again to keep the depth at 300.
    canvas->commitText();

    EXPECT_EQ(canvas->undoStack().size(), 300);
    canvas->undo();
    EXPECT_EQ(canvas->items()[0]->text, QStringLiteral("a")) << "the newest step is the re-edit";
}

} // namespace
} // namespace scrivio
