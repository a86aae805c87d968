/*
 * Types key events into a canvas's own key handling and checks the result. The checks cover the
 * annotate state, the canvas items, the cheat sheet, the toolbar, the toast text and whether the
 * key was reported handled. The two table-driven tests give each case a fresh session: begin
 * resets the tool settings and the toast, the case's arrange step prepares, keyDown runs, then the
 * expectations run and end clears everything. Toasts are made with a pending that never fires, so
 * the last message stays readable. The remaining tests cover the rainbow hue step, Tab on the
 * toolbar and the order in which Escape unwinds.
 */
#include "core/settings/Prefs.h"
#include "platform/fake/FakePlatform.h"
#include "support/QuietOffscreen.h"
#include "support/SessionFixture.h"
#include "ui/annotate/AnnotateController.h"
#include "ui/annotate/CanvasView.h"
#include "ui/annotate/CheatSheet.h"
#include "ui/annotate/ToolbarWindows.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/Toast.h"
#include "ui/toast/ToastView.h"

#include <functional>
#include <optional>

namespace scrivio {
namespace {

constexpr auto command = Modifier::command;
constexpr auto shift = Modifier::shift;
constexpr auto option = Modifier::option;
constexpr auto control = Modifier::control;

// Both character fields get the same string and the last flag is false, so the tables only vary
// the key code, text and modifiers.
KeyEvent key(int keyCode, const char16_t* characters, Modifiers modifiers = {})
{
    const QString text = QString::fromUtf16(characters);
    return {keyCode, text, text, modifiers, false};
}

// Keeps a toast on screen for as long as the test looks at it.
class NeverPending final : public Toast::Pending {};

// Key commands of a session on two offscreen displays side by side (two-screens.json), typed on the
// left-hand canvas through its own key handling.
class KeyCommandsTest : public test::SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // SetUp already begins a session; the table tests call begin again for each case after
        // ending the last one.
        begin();
    }
    void TearDown() override
    {
        end();
        SessionFixture::TearDown();
    }

    // A fresh session with known settings and nothing drawn.
    void begin()
    {
        // The toast uses the manual clock and a factory that ignores the delay and callback and
        // returns a NeverPending, so a shown toast never goes away.
        Toast::resetForTesting(
            {&clock, [](double, std::function<void()>) { return std::make_unique<NeverPending>(); }});
        controller().show();
        AnnotateState& s = state();
        // These are the baselines the cases measure from, such as width 5 becoming 4 on [ and text
        // size 28 becoming 24.
        s.setTool(AnnotateTool::pen);
        s.setColor(Qt::white);
        s.setRainbow(false);
        s.setWidth(5);
        s.setTextSize(28);
        s.setFill(false);
        s.setDashed(false);
        s.setAutoErase(false);
        s.setDrawer(std::nullopt);
        s.setBoard(Board::none);
    }
    void end()
    {
        // clearAll runs after hide, so the next case starts with empty canvases.
        CheatSheet::close();
        controller().hide();
        controller().clearAll();
    }

    // Views follow the display order, so index 0 is the left-hand canvas.
    static Canvas& canvas(int index = 0) { return session().views().at(index)->canvas(); }
    static void drawStroke(Canvas& on, QPointF from)
    {
        // The tool is saved and restored, so a stroke can be drawn under any tool without changing
        // it. The stroke ends 50 right and 20 down of its start.
        const AnnotateTool tool = state().tool();
        state().setTool(AnnotateTool::pen);
        on.mouseDown({from, 1, {}});
        on.mouseDragged({from + QPointF(50, 20), 1, {}});
        on.mouseUp({from + QPointF(50, 20), 1, {}});
        state().setTool(tool);
    }
    static void addText(Canvas& on)
    {
        AnnotationItem text = on.makeItem(ItemKind::text, {200, 600}, {});
        text.text = QStringLiteral("Note");
        // The text item is added through a copy of the item list and setItems, then selected, so
        // size keys can restyle it under another tool.
        ItemList items = on.items();
        items.append(share(text));
        on.setItems(items);
        on.setSelectedID(text.id);
    }

    test::QuietOffscreen quiet;
};

using Step = std::function<void()>;

TEST_F(KeyCommandsTest, KeysWithoutCtrlChangeTheToolSettings)
{
    struct Case {
        const char* name;
        Step arrange;
        KeyEvent key;
        bool handled;
        Step expect;
        QString toast; // the toast shown, empty for none
    };
    const auto none = [] {};
    // A digit with Option or Control sets the width (3 gives 6, 9 gives 18, 0 changes nothing). A
    // plain digit picks a favourite colour, and 0 toggles the rainbow. The size keys step text
    // between 10 and 160 and stroke width between 1 and 40: 28 → 24, 12 → 10, 158 → 160, 5 → 4,
    // while 1 and 40 stay put.
    const Case cases[] = {
        {"Alt+3 sets the width", none, key(20, u"3", option), true, [] { EXPECT_EQ(state().width(), 6); }, {}},
        {"Super+9 sets the width", none, key(25, u"9", control), true, [] { EXPECT_EQ(state().width(), 18); }, {}},
        {"Alt+0 does nothing",
         none,
         key(29, u"0", option),
         true,
         [] {
             EXPECT_EQ(state().width(), 5);
             EXPECT_FALSE(state().rainbow());
         },
         {}},
        {"2 picks the second favourite",
         [] { state().setRainbow(true); },
         key(19, u"2"),
         true,
         [] {
             // Key 2 takes index 1 of the favourites and turns the rainbow off.
             EXPECT_EQ(state().color(), Prefs::favColors()[1]);
             EXPECT_FALSE(state().rainbow());
         },
         {}},
        {"5 recolours the selected stroke",
         [] {
             // The stroke is selected, so the digit recolours it instead of only the current
             // colour.
             drawStroke(canvas(), {100, 100});
             canvas().setSelectedID(canvas().items().front()->id);
         },
         key(23, u"5"),
         true,
         [] { EXPECT_EQ(canvas().items().front()->color, Prefs::favColors()[4]); },
         {}},
        {"7 does nothing",
         none,
         key(26, u"7"),
         true,
         [] {
             // With key 7, neither the colour nor the width moves from the baseline.
             EXPECT_EQ(state().color(), QColor(Qt::white));
             EXPECT_EQ(state().width(), 5);
         },
         {}},
        {"0 turns the rainbow on and moves its hue", none, key(29, u"0"), true,
         [] {
             EXPECT_TRUE(state().rainbow());
             EXPECT_NE(state().color(), QColor(Qt::white));
         },
         QStringLiteral("Rainbow colors")},
        {"0 turns the rainbow off", [] { state().setRainbow(true); }, key(29, u"0"), true,
         [] { EXPECT_FALSE(state().rainbow()); }, QStringLiteral("Fixed color")},

        {"[ shrinks the text of the text tool",
         [] { state().setTool(AnnotateTool::text); },
         key(33, u"["),
         true,
         [] {
             EXPECT_EQ(state().textSize(), 24);
             EXPECT_EQ(state().width(), 5);
         },
         {}},
        {"- stops at the smallest text",
         [] {
             state().setTool(AnnotateTool::text);
             state().setTextSize(12);
         },
         key(27, u"-"),
         true,
         [] { EXPECT_EQ(state().textSize(), 10); },
         {}},
        {"[ restyles a selected text under another tool",
         [] { addText(canvas()); },
         key(33, u"["),
         true,
         [] {
             EXPECT_EQ(state().textSize(), 24);
             // The selected text item takes the new size along with the tool setting.
             EXPECT_EQ(canvas().items().back()->fontSize, 24);
         },
         {}},
        {"[ thins the stroke otherwise",
         none,
         key(33, u"["),
         true,
         [] {
             EXPECT_EQ(state().width(), 4);
             EXPECT_EQ(state().textSize(), 28);
         },
         {}},
        {"the [ key on another layout", none, key(33, u"ü"), true, [] { EXPECT_EQ(state().width(), 4); }, {}},
        {"- stops at the thinnest stroke",
         [] { state().setWidth(1); },
         key(27, u"-"),
         true,
         [] { EXPECT_EQ(state().width(), 1); },
         {}},
        {"] grows the text up to the largest",
         [] {
             state().setTool(AnnotateTool::text);
             state().setTextSize(158);
         },
         key(30, u"]"),
         true,
         [] { EXPECT_EQ(state().textSize(), 160); },
         {}},
        {"= thickens the stroke", none, key(24, u"="), true, [] { EXPECT_EQ(state().width(), 6); }, {}},
        {"+ thickens the stroke", none, key(24, u"+", shift), true, [] { EXPECT_EQ(state().width(), 6); }, {}},
        {"] stops at the thickest stroke",
         [] { state().setWidth(40); },
         key(30, u"]"),
         true,
         [] { EXPECT_EQ(state().width(), 40); },
         {}},

        {"G fills shapes", none, key(5, u"g"), true, [] { EXPECT_TRUE(state().fill()); },
         QStringLiteral("Filled shapes")},
        {"G outlines them again", [] { state().setFill(true); }, key(5, u"g"), true,
         [] { EXPECT_FALSE(state().fill()); }, QStringLiteral("Outlined shapes")},
        {"V dashes strokes", none, key(9, u"v"), true, [] { EXPECT_TRUE(state().dashed()); },
         QStringLiteral("Dashed strokes")},
        {"V makes them solid", [] { state().setDashed(true); }, key(9, u"v"), true,
         [] { EXPECT_FALSE(state().dashed()); }, QStringLiteral("Solid strokes")},
        {"Z turns auto-erase on and keeps it", none, key(6, u"z"), true,
         [] {
             EXPECT_TRUE(state().autoErase());
             // The setting is also written to the preferences, not just the session state.
             EXPECT_TRUE(Prefs::boolFor(Pref::annotateAutoErase));
         },
         QStringLiteral("Auto-erase on")},
        {"Z turns auto-erase off", [] { state().setAutoErase(true); }, key(6, u"Z", shift), true,
         [] { EXPECT_FALSE(Prefs::boolFor(Pref::annotateAutoErase)); }, QStringLiteral("Auto-erase off")},
        {"I turns interactive mode off", none, key(34, u"i"), true,
         [] { EXPECT_FALSE(Prefs::boolFor(Pref::annotateInteractiveMode)); }, QStringLiteral("Interactive mode off")},
        {"I names the key that lets clicks through", [] { Prefs::setBool(Pref::annotateInteractiveMode, false); },
         key(34, u"i"), true, [] { EXPECT_TRUE(Prefs::boolFor(Pref::annotateInteractiveMode)); },
         QStringLiteral("Interactive mode available (hold Right Ctrl)")},

        {"W shows the whiteboard", none, key(13, u"w"), true, [] { EXPECT_EQ(state().board(), Board::white); }, {}},
        {"K shows the blackboard", none, key(40, u"k"), true, [] { EXPECT_EQ(state().board(), Board::black); }, {}},
        {"W again hides it",
         [] { state().setBoard(Board::white); },
         key(13, u"w"),
         true,
         [] { EXPECT_EQ(state().board(), Board::none); },
         {}},
        {"? opens the shortcuts", none, key(44, u"?", shift), true, [] { EXPECT_TRUE(CheatSheet::isOpen()); }, {}},
        {"/ closes them",
         [] { CheatSheet::show(); },
         key(44, u"/"),
         true,
         [] { EXPECT_FALSE(CheatSheet::isOpen()); },
         {}},
        {"R picks the rectangle", none, key(15, u"r"), true, [] { EXPECT_EQ(state().tool(), AnnotateTool::rect); }, {}},
        {"F is the pen too",
         [] { state().setTool(AnnotateTool::laser); },
         key(3, u"f"),
         true,
         [] { EXPECT_EQ(state().tool(), AnnotateTool::pen); },
         {}},
        {"O is the circle too",
         none,
         key(31, u"o"),
         true,
         [] { EXPECT_EQ(state().tool(), AnnotateTool::ellipse); },
         {}},
        {"X picks the laser", none, key(7, u"x"), true, [] { EXPECT_EQ(state().tool(), AnnotateTool::laser); }, {}},
        {"an unbound letter passes",
         none,
         key(12, u"q"),
         false,
         [] { EXPECT_EQ(state().tool(), AnnotateTool::pen); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        Prefs::setBool(Pref::annotateInteractiveMode, true);
        c.arrange();
        EXPECT_EQ(canvas().keyDown(c.key), c.handled);
        c.expect();
        EXPECT_EQ(toast(), c.toast);
        end();
    }
}

TEST_F(KeyCommandsTest, RainbowHueMovesOnByAStep)
{
    const double before = state().hue();
    canvas().keyDown(key(29, u"0"));
    // Each press moves the hue by 0.13 and wraps at 1, so 0.95 becomes 0.08.
    EXPECT_NEAR(state().hue(), std::fmod(before + 0.13, 1.0), 1e-9);
}

TEST_F(KeyCommandsTest, CtrlCombinationsEditThisCanvas)
{
    struct Case {
        const char* name;
        Step arrange;
        KeyEvent key;
        bool handled;
        Step expect;
    };
    // Every case starts with one stroke on the right-hand canvas, then two on the left-hand one, which
    // the user pressed on last.
    const auto none = [] {};
    // The number of items on the left-hand canvas, which starts each case at two.
    const auto left = [] { return canvas(0).items().size(); };
    // From two strokes on the left: undo leaves 1, redo after an undo gives 2 again, paste after a
    // copy gives 4, and Ctrl+Delete empties the left canvas while the right keeps its stroke.
    const Case cases[] = {
        {"Ctrl+Z undoes", none, key(6, u"z", command), true, [&] { EXPECT_EQ(left(), 1); }},
        {"Ctrl+Shift+Z redoes", [] { canvas(0).undo(); }, key(6, u"Z", command | shift), true,
         [&] { EXPECT_EQ(left(), 2); }},
        {"Ctrl+Y redoes", [] { canvas(0).undo(); }, key(16, u"y", command), true, [&] { EXPECT_EQ(left(), 2); }},
        {"Ctrl+Shift+C copies the drawings", none, key(8, u"C", command | shift), true,
         [] { EXPECT_EQ(controller().clipboard().size(), 2); }},
        {"Ctrl+V pastes them", [] { controller().copyAnnotations(); }, key(9, u"v", command), true,
         [&] { EXPECT_EQ(left(), 4); }},
        {"Ctrl+Delete clears this canvas only", none, key(51, u"\b", command), true,
         [&] {
             EXPECT_EQ(left(), 0);
             EXPECT_EQ(canvas(1).items().size(), 1);
         }},
        {"Delete removes the selection", [] { canvas(0).setSelectedID(canvas(0).items().front()->id); }, key(51, u"\b"),
         true, [&] { EXPECT_EQ(canvas(0).items().back()->first(), QPointF(300, 300)); }},
        {"Delete with nothing selected undoes", none, key(51, u"\b"), true, [&] { EXPECT_EQ(left(), 1); }},
        {"Forward Delete too", none, key(117, u"\x7f"), true, [&] { EXPECT_EQ(left(), 1); }},
        {"Ctrl+W ends the session", none, key(13, u"w", command), true, [] { EXPECT_FALSE(controller().isActive()); }},
        {"Ctrl+G is no command", none, key(5, u"g", command), false,
         [&] {
             EXPECT_FALSE(state().fill());
             EXPECT_EQ(left(), 2);
         }},
        {"Ctrl+1 is no command", none, key(18, u"1", command), false,
         [] { EXPECT_EQ(state().color(), QColor(Qt::white)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        // The right-hand canvas gets its stroke first so the left-hand canvas is the last one
        // pressed.
        drawStroke(canvas(1), {100, 100});
        drawStroke(canvas(0), {100, 100});
        drawStroke(canvas(0), {300, 300});
        c.arrange();
        EXPECT_EQ(canvas(0).keyDown(c.key), c.handled);
        c.expect();
        end();
    }
}

TEST_F(KeyCommandsTest, TabTogglesTheToolbarWithoutChangingThePreference)
{
    const bool preference = Prefs::boolFor(Pref::annotateShowControls);
    const bool shown = session().toolbar().exists();
    // Two presses of Tab bring the toolbar back to how it started.
    EXPECT_TRUE(canvas().keyDown(key(48, u"\t")));
    EXPECT_EQ(session().toolbar().exists(), !shown);
    EXPECT_TRUE(canvas().keyDown(key(48, u"\t")));
    EXPECT_EQ(session().toolbar().exists(), shown);
    EXPECT_EQ(Prefs::boolFor(Pref::annotateShowControls), preference);
    // The toggle never writes the preference, so it is not stored at all.
    EXPECT_FALSE(Prefs::isStored(Prefs::key(Pref::annotateShowControls)));
}

TEST_F(KeyCommandsTest, EscapeUndoesOneThingAtATimeThenEndsTheSession)
{
    drawStroke(canvas(), {100, 100});
    canvas().setSelectedID(canvas().items().front()->id);
    CheatSheet::show();
    state().setDrawer(ToolbarDrawer::style);

    const KeyEvent escape = key(53, u"\x1b");
    // The first Escape closes the drawer and keeps the selection.
    EXPECT_TRUE(canvas().keyDown(escape));
    EXPECT_FALSE(state().drawer().has_value());
    EXPECT_TRUE(canvas().selectedID().has_value());

    // The second clears the selection while the cheat sheet stays open.
    EXPECT_TRUE(canvas().keyDown(escape));
    EXPECT_FALSE(canvas().selectedID().has_value());
    EXPECT_TRUE(CheatSheet::isOpen());

    EXPECT_TRUE(canvas().keyDown(escape));
    EXPECT_FALSE(CheatSheet::isOpen());
    ASSERT_TRUE(controller().isActive()) << "closing the sheet is a step of its own";
    EXPECT_EQ(canvas().items().size(), 1) << "nothing was deleted on the way";

    // Only once there is nothing left to undo does Escape end the session.
    EXPECT_TRUE(canvas().keyDown(escape));
    EXPECT_FALSE(controller().isActive());
}

} // namespace
} // namespace scrivio
