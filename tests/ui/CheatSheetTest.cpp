/*
 * Checks the shortcut cheat sheet: the exact text of its three columns, how its key chips and card
 * are sized, and how its floating panel opens. The panel opens on the display under the pointer
 * without taking the keyboard and shapes itself to the card when no compositor blends corners. The
 * fixture installs a FakePlatform and keeps a pointer to its fake window system. Tests move the
 * pointer, switch the compositor and read back window records through it. Teardown closes the
 * sheet and installs a fresh fake platform so no panel or record carries into the next test.
 */
#include "ui/annotate/CheatSheet.h"

#include "platform/fake/FakePlatform.h"
#include "support/QuietOffscreen.h"
#include "ui/annotate/CheatSheetView.h"
#include "ui/overlay/OverlayPanel.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace scrivio {
namespace {

using Row = CheatSheetView::Row;

// Runs on two offscreen displays side by side, each 1920 × 1080 (two-screens.json).
class CheatSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto platform = std::make_unique<FakePlatform>();
        // Taken before ownership moves to Platform; it stays valid only while this platform is
        // installed, which TearDown ends.
        windows = &platform->fakeWindows();
        Platform::setInstance(std::move(platform));
        // (500, 500) lies on the left-hand display.
        windows->setPointer({500, 500});
    }
    void TearDown() override
    {
        // The sheet is closed while the fake window system that recorded its panel is still
        // installed.
        CheatSheet::close();
        Platform::setInstance(std::make_unique<FakePlatform>());
    }

    static CheatSheetView* view() { return CheatSheet::panel()->findChild<CheatSheetView*>(); }

    FakeWindowSystem* windows = nullptr;
    test::QuietOffscreen quiet;
};

// Flattens a column to text, one '#' line per section title followed by one "key|description" line
// per row, e.g. "#Tools\nM|Select / move".
QString render(const CheatSheetView::Column& column)
{
    QStringList lines;
    for (const auto& section : column) {
        lines << u'#' + section.title;
        for (const Row& row : section.rows)
            lines << row.key + u'|' + row.description;
    }
    return lines.join(u'\n');
}

TEST_F(CheatSheetTest, ShowsEveryShortcutAsTheLinuxKeysPressed)
{
    const QList<CheatSheetView::Column> columns = CheatSheetView::columns();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(render(columns[0]), QStringLiteral("#Tools\n"
                                                 "M|Select / move\nP|Freehand\nL|Line\nA|Arrow\nR|Rectangle\n"
                                                 "C|Circle\nD|Diamond\nH|Highlighter\nT|Text\nN|Numbered steps\n"
                                                 "B|Blur / redact\nX|Laser pointer\nE|Eraser"));
    EXPECT_EQ(render(columns[1]), QStringLiteral("#Text\n"
                                                 "T + click|New text\n"
                                                 "Click a text|Edit it\n"
                                                 "Drag a text|Move it\n"
                                                 "Double-click|Edit (any tool)\n"
                                                 "↩|New line\n"
                                                 "Esc  Ctrl+↩|Commit\n"
                                                 "[  ]|Text size\n"
                                                 "#Style\n"
                                                 "1 – 5  ·  0|Colors  ·  rainbow\n"
                                                 "[  ]|Width\n"
                                                 "Alt 1 – 9|Direct width\n"
                                                 "G  ·  V|Filled  ·  dashed\n"
                                                 "Right-click|Next color"));
    EXPECT_EQ(render(columns[2]), QStringLiteral("#While drawing\n"
                                                 "Shift|Straight / square / circle\n"
                                                 "Alt|Filled shape\n"
                                                 "Super|Auto-erase this stroke\n"
                                                 "Ctrl click  ·  M|Select / move\n"
                                                 "⌫|Delete selection\n"
                                                 "#Screen\n"
                                                 "W  ·  K|Whiteboard / blackboard\n"
                                                 "Z|Auto-erase\n"
                                                 "Hold Right Ctrl|Click through\n"
                                                 "Tab|Toolbar\n"
                                                 "Ctrl+Z  Ctrl+Shift+Z|Undo / redo\n"
                                                 "Ctrl+C  Ctrl+S|Copy / save\n"
                                                 "Ctrl+⌫|Clear all\n"
                                                 "Esc|Exit"));
}

TEST_F(CheatSheetTest, KeyChipsOfAColumnShareTheWidthOfItsWidestKey)
{
    // Rebuilds the chip font (system general font, 11 px, demi-bold) to measure the widest of the
    // tool letters independently.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    double widestLetter = 0;
    for (const QChar letter : QStringLiteral("MPLARCDHTNBXE"))
        widestLetter = std::max(widestLetter, metrics.horizontalAdvance(letter));

    const QList<CheatSheetView::Column> columns = CheatSheetView::columns();
    const double tools = CheatSheetView::keyWidth(CheatSheetView::rowsOf(columns[0]));
    // For instance, a widest letter of 9.3 px would give ceil(9.3) + 14 = 24.
    EXPECT_EQ(tools, std::ceil(widestLetter) + 14);
    // The last column's widest key sits in its second section: the width covers every section.
    EXPECT_EQ(CheatSheetView::keyWidth(CheatSheetView::rowsOf(columns[2])),
              CheatSheetView::keyWidth({{QStringLiteral("Ctrl+Z  Ctrl+Shift+Z"), {}}}));
    EXPECT_GT(CheatSheetView::keyWidth(CheatSheetView::rowsOf(columns[2])),
              CheatSheetView::keyWidth(columns[2].front().rows));
    EXPECT_EQ(CheatSheetView::keyWidth({}), 20);

    const CheatSheetView sheet;
    // The first column's frame matches its own widest key; every column's frame is at least its
    // widest key.
    EXPECT_EQ(sheet.keyFrameWidth(0), tools);
    for (qsizetype c = 0; c < columns.size(); ++c)
        EXPECT_GE(sheet.keyFrameWidth(c), CheatSheetView::keyWidth(CheatSheetView::rowsOf(columns[c]))) << c;
    // The columns, their spacing, the padding and the margin all fit.
    double columnsWidth = 2 * 20 + 2 * (16 + 12);
    for (qsizetype c = 0; c < columns.size(); ++c)
        columnsWidth += sheet.columnWidth(c);
    EXPECT_EQ(sheet.sizeHint().width(), static_cast<int>(std::ceil(columnsWidth)));
    // The card is inset by 12 on every side of the sheet.
    EXPECT_EQ(sheet.card(), QRectF(12, 12, sheet.width() - 24, sheet.height() - 24));
}

TEST_F(CheatSheetTest, OpensCentredOnTheVisibleFrameUnderThePointerWithoutTakingTheKeyboard)
{
    windows->setPointer({2500, 300}); // on the right-hand display
    CheatSheet::show();
    ASSERT_TRUE(CheatSheet::isOpen());
    OverlayPanel* panel = CheatSheet::panel();
    const QSize size = view()->sizeHint();
    // The right-hand display spans x 1920–3840, so its centre is (2880, 540); a 700-wide sheet
    // would start at x = 2880 − 350 = 2530.
    EXPECT_EQ(panel->frame(), QRectF(std::round(2880 - size.width() / 2.0), std::round(540 - size.height() / 2.0),
                                     size.width(), size.height()));

    const FakeWindowSystem::Record record = windows->record(panel->windowHandle());
    EXPECT_EQ(record.level, Level::floating);
    EXPECT_FALSE(record.clickThrough);
    // With a compositor no shape is set, as the compositor itself blends the rounded corners.
    EXPECT_TRUE(record.visibleShape.isEmpty()) << "a compositor blends the corners";
    EXPECT_EQ(windows->keyboardWindow(), nullptr);

    // Closes the sheet, moves the pointer to the left display and reopens it, which must reuse the
    // same panel and keep the keyboard untouched.
    CheatSheet::toggle();
    EXPECT_FALSE(CheatSheet::isOpen());
    windows->setPointer({300, 300});
    CheatSheet::toggle();
    EXPECT_TRUE(CheatSheet::isOpen());
    EXPECT_EQ(CheatSheet::panel(), panel) << "the window is reused";
    EXPECT_LT(panel->frame().x(), 1920) << "moved to the display under the pointer";
    EXPECT_EQ(windows->keyboardWindow(), nullptr);
}

TEST_F(CheatSheetTest, WithoutACompositorOnlyTheCardShows)
{
    // Without a compositor the window's visible shape must trace the card.
    windows->setCompositor(false);
    CheatSheet::show();
    const QRegion shape = windows->record(CheatSheet::panel()->windowHandle()).visibleShape;
    const QRect card = view()->card().toRect();
    // (2, 2) falls in the 12-pixel margin outside the card.
    EXPECT_FALSE(shape.contains(QPoint(2, 2))) << "the transparent margin";
    // Two pixels in from the card's corner lies in the rounded cut, while sixteen in and the
    // centre are inside the shape.
    EXPECT_FALSE(shape.contains(card.topLeft() + QPoint(2, 2))) << "the card's rounded corner";
    EXPECT_TRUE(shape.contains(card.topLeft() + QPoint(16, 16)));
    EXPECT_TRUE(shape.contains(card.center()));
}

} // namespace
} // namespace scrivio
