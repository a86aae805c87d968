/*
 * Tests AnnotateState against the preference store. The constructor reads stored values, raising
 * numbers that are too small and replacing unknown names, and each setter of a persisted field
 * writes its preference at once, so a new instance resumes from it. Other tests cover favourites,
 * the rainbow hue, the text-design cycle, copying text style to and from an AnnotationItem, and
 * which toolbar row shows for a given tool, focus, drawer and collapse state.
 */
#include "core/annotate/AnnotateState.h"

#include "core/Color.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

namespace scrivio {
namespace {

class AnnotateStateTest : public test::PrefsFixture {};

// The first block expects the built-in defaults, so it holds only while none of these preferences
// has been written. The second block shows the floors: a stored line weight of 0 reads as 1 and a
// text size of 4 reads as 10. The unknown names "fancy" and "gothic" fall back to outline and
// system.
TEST_F(AnnotateStateTest, StartsFromStoredValuesWithFloors)
{
    {
        // Scoped so this instance is gone before the preferences below are written.
        AnnotateState fresh;
        EXPECT_EQ(hexString(fresh.color()), QStringLiteral("#FF3B30"));
        EXPECT_EQ(fresh.width(), 4);
        EXPECT_EQ(fresh.textStyle(), TextStyle::outline);
        EXPECT_EQ(fresh.tool(), AnnotateTool::laser);
        EXPECT_TRUE(fresh.textBold());
    }
    Prefs::setInt(Pref::annotateLineWeight, 0);
    Prefs::setInt(Pref::annotateTextSize, 4);
    Prefs::setString(Pref::annotateTextStyle, QStringLiteral("fancy"));
    Prefs::setString(Pref::annotateTextDesign, QStringLiteral("gothic"));
    Prefs::setBool(Pref::annotateDashed, true);
    AnnotateState state;
    EXPECT_EQ(state.width(), 1);
    EXPECT_EQ(state.textSize(), 10);
    EXPECT_EQ(state.textStyle(), TextStyle::outline);
    EXPECT_EQ(state.textDesign(), TextDesign::system);
    EXPECT_TRUE(state.dashed());
}

TEST_F(AnnotateStateTest, PersistedFieldsWriteOnEveryChange)
{
    AnnotateState state;
    state.setColor(QColor(1, 2, 3));
    state.setWidth(7.5);
    state.setTextStyle(TextStyle::pill);
    state.setTextDesign(TextDesign::serif);
    state.setTextBold(false);
    state.setTextSize(40);
    state.setAutoErase(true);
    state.setBoard(Board::white); // not persisted

    EXPECT_EQ(Prefs::stringFor(Pref::annotateCurrentColor), QStringLiteral("#010203"));
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::annotateLineWeight), 7.5);
    EXPECT_EQ(Prefs::stringFor(Pref::annotateTextStyle), QStringLiteral("pill"));
    EXPECT_EQ(Prefs::stringFor(Pref::annotateTextDesign), QStringLiteral("serif"));
    EXPECT_FALSE(Prefs::boolFor(Pref::annotateTextBold));
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::annotateTextSize), 40);
    EXPECT_TRUE(Prefs::boolFor(Pref::annotateAutoErase));

    AnnotateState next; // the next session starts where this one left off
    EXPECT_EQ(next.textStyle(), TextStyle::pill);
    EXPECT_EQ(next.width(), 7.5);
    // Board has no preference, so it restarts at none.
    EXPECT_EQ(next.board(), Board::none);
}

TEST_F(AnnotateStateTest, FavouritesRainbowAndTextDesignCycle)
{
    AnnotateState state;
    state.setRainbow(true);
    QSignalSpy spy(&state, &AnnotateState::changed);
    // With rainbow on, favourite 7 neither emits changed nor turns rainbow off, while favourite 3
    // turns it off and sets that favourite's colour.
    state.selectFav(7);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(state.rainbow());

    state.selectFav(3);
    EXPECT_FALSE(state.rainbow());
    EXPECT_EQ(hexString(state.color()), QStringLiteral("#0A84FF"));

    state.advanceRainbow();
    state.advanceRainbow();
    // Eight more steps land on 0.30, so the hue wraps modulo 1 instead of clamping. A step of 0.13
    // from hue 0 fits both checks: 0.26, then 1.30 wrapped to 0.30.
    EXPECT_DOUBLE_EQ(state.hue(), 0.26);
    EXPECT_EQ(state.color(), QColor::fromHsvF(0.26f, 0.85f, 1.0f));
    // The stored current colour follows a rainbow step as well as an explicit pick.
    EXPECT_EQ(Prefs::stringFor(Pref::annotateCurrentColor), hexString(state.color()));
    for (int i = 0; i < 8; ++i)
        state.advanceRainbow();
    EXPECT_NEAR(state.hue(), 0.30, 1e-9) << "the hue wraps round";

    // Four calls walk rounded, serif and mono, and the fourth returns to system.
    const TextDesign expected[] = {TextDesign::rounded, TextDesign::serif, TextDesign::mono, TextDesign::system};
    for (TextDesign design : expected) {
        state.cycleTextDesign();
        EXPECT_EQ(state.textDesign(), design);
    }
}

TEST_F(AnnotateStateTest, TextStyleGoesBothWays)
{
    AnnotateState state;
    AnnotationItem item;
    item.kind = ItemKind::text;
    item.color = QColor(0, 255, 0);
    item.fontSize = 50;
    item.textStyle = TextStyle::subtitle;
    item.textDesign = TextDesign::mono;
    item.bold = false;
    item.fontName = QStringLiteral("Some Font");

    state.setRainbow(true);
    // adoptTextStyle takes size, style and design from the item, turns rainbow off and persists
    // what it took.
    state.adoptTextStyle(item);
    EXPECT_FALSE(state.rainbow());
    EXPECT_EQ(state.textSize(), 50);
    EXPECT_EQ(state.textStyle(), TextStyle::subtitle);
    EXPECT_EQ(Prefs::stringFor(Pref::annotateTextDesign), QStringLiteral("mono"));

    AnnotationItem other;
    // applyTextStyle copies colour, size, design and bold onto the item. The fresh item's fontName
    // stays empty, so the adopted item's font name does not travel with the style.
    state.applyTextStyle(other);
    EXPECT_EQ(other.color, item.color);
    EXPECT_EQ(other.fontSize, 50);
    EXPECT_EQ(other.textDesign, TextDesign::mono);
    EXPECT_FALSE(other.bold);
    EXPECT_TRUE(other.fontName.isEmpty());
}

// The row is empty for a drawing tool without text focus. It is the text row under text focus or
// with the text tool. An open drawer wins over the text row, and collapsing the toolbar hides it.
TEST_F(AnnotateStateTest, ToolbarRowFollowsDrawerToolAndFocus)
{
    AnnotateState state;
    state.setTool(AnnotateTool::pen);
    EXPECT_FALSE(state.toolbarRow());
    state.setTextFocused(true);
    EXPECT_EQ(state.toolbarRow(), ToolbarRow::text());
    state.setDrawer(ToolbarDrawer::style);
    EXPECT_EQ(state.toolbarRow(), ToolbarRow::of(ToolbarDrawer::style));
    EXPECT_NE(state.toolbarRow(), ToolbarRow::of(ToolbarDrawer::more));
    state.setToolbarCollapsed(true);
    EXPECT_FALSE(state.toolbarRow());
    state.setToolbarCollapsed(false);
    state.setDrawer(std::nullopt);
    state.setTextFocused(false);
    state.setTool(AnnotateTool::text);
    EXPECT_EQ(state.toolbarRow(), ToolbarRow::text());
}

} // namespace
} // namespace scrivio
