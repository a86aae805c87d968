/*
 * Runs one annotation session on a single monitor over an ordinary window the test shows first.
 * Screen pixels check drawing, undo, redo, the shift-constrained rectangle and the white board.
 * Escape must close the selection, then the shortcuts sheet, then the session, after which the
 * screen and the active window must be as before.
 */
#include "E2eSupport.h"

#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace scrivio::e2e {
namespace {

// The Backdrop style sheet's colour, so reading it means nothing of the app covers that spot.
const QColor kBackdrop(0x30, 0x50, 0xA0);
const QColor kRed(0xFF, 0x3B, 0x30);
const QPoint kStroke(400, 300);
// Outside the backdrop window, which spans x 100 to 1000 and y 100 to 800.
const QPoint kBoard(1500, 900);

QString activeWindow()
{
    // xdotool's id of the focused window, or an empty string when it prints nothing within three
    // seconds.
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    p.waitForFinished(3000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A plain window the user was working in before annotating.
struct Backdrop {
    QWidget window;
    Backdrop()
    {
        window.setWindowTitle(QStringLiteral("work"));
        window.setStyleSheet(QStringLiteral("background: #3050A0;"));
        window.setGeometry(100, 100, 900, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // --sync waits until the window is active, so the id read next is this window's.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window.winId())});
        EXPECT_TRUE(waitForPixel({400, 300}, kBackdrop));
    }
};

TEST(AnnotateE2eTest, DrawUndoRedoBoardsAndTheStagedEscape)
{
    Backdrop work;
    const QString workID = activeWindow();
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard(app); }, 5s));

    typeKeys(QStringLiteral("p"));
    dragPointer({300, 300}, {500, 300});
    EXPECT_TRUE(waitForPixel(kStroke, kRed)) << std::hex << rootPixel(kStroke);
    // 60 points below the stroke the backdrop shows through the canvas.
    EXPECT_TRUE(isNear(rootPixel({400, 360}), kBackdrop)) << "the canvas itself is see-through";

    typeKeys(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitForPixel(kStroke, kBackdrop)) << std::hex << rootPixel(kStroke);
    typeKeys(QStringLiteral("ctrl+shift+z"));
    EXPECT_TRUE(waitForPixel(kStroke, kRed));

    typeKeys(QStringLiteral("r"));
    // Shift turns the 100 by 60 drag into a square from 600,400 to 700,500.
    dragPointer({600, 400}, {700, 460}, QStringLiteral("shift"));
    EXPECT_TRUE(waitForPixel({700, 450}, kRed)) << "shift makes a 100-point square: its right edge reaches y 500";
    EXPECT_TRUE(waitForPixel({650, 500}, kRed)) << std::hex << rootPixel({650, 500});

    typeKeys(QStringLiteral("w"));
    EXPECT_TRUE(waitForPixel(kBoard, Qt::white)) << std::hex << rootPixel(kBoard);
    typeKeys(QStringLiteral("w"));
    EXPECT_TRUE(waitForPixelNot(kBoard, Qt::white));

    // Something selected and the cheat sheet open: Escape closes one thing at a time, then the session.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    // Ctrl+click on the stroke selects it, giving Escape a selection to clear first.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("1"),
             QStringLiteral("keyup"), QStringLiteral("ctrl")});
    typeKeys(QStringLiteral("question"));
    const auto sheetShows = [&] { return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio shortcuts")); };
    ASSERT_TRUE(waitUntil([&] { return sheetShows().has_value(); }));
    const auto canvasShows = [&] { return !visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).isEmpty(); };
    typeKeys(QStringLiteral("Escape"));
    typeKeys(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !sheetShows(); })) << "the selection went, then the sheet";
    // The canvas would have been unmapped before the sheet if an Escape had ended the session.
    EXPECT_TRUE(canvasShows()) << "the session still runs";
    typeKeys(QStringLiteral("Escape"));
    EXPECT_TRUE(waitUntil([&] { return !canvasShows(); }));
    EXPECT_TRUE(waitForPixel(kStroke, kBackdrop)) << "after the session the screen is as before";
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == workID; })) << "the window the user worked in is active again";
}

} // namespace
} // namespace scrivio::e2e
