/*
 * Drives the running app on a two-monitor X session with keys, pointer drags and xrandr monitor
 * changes, and judges it by screen pixels, window geometry and the app's log. startAnnotating
 * launches the app and opens a session. The restorer structs, declared before App, put the right
 * monitor back in their destructors after the app is gone. Counts of "displays changed" lines are
 * taken before a change and compared after, since the log keeps earlier lines.
 */
#include "E2eSupport.h"

#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace scrivio::e2e {
namespace {

const QColor kRed(0xFF, 0x3B, 0x30);
// The two monitors the session starts with, side by side in root-window pixels.
const QRect kLeft(0, 0, 1920, 1080);
const QRect kRight(1920, 0, 1920, 1080);

// The app's viewable windows are exactly one per monitor, each covering it (monitors from left to right).
bool showsCanvasesOn(const App& app, const QList<QRect>& monitors)
{
    QList<QRect> rects;
    for (const quint64 window : visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")))
        rects.append(windowGeometry(window));
    // Sorting by x removes any dependence on listing order; list equality also fails on an extra
    // or missing window.
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return rects == monitors;
}

// Counts lines containing the text anywhere, so callers compare against an earlier count.
int timesLogged(App& app, const QString& text)
{
    const QStringList lines = app.log();
    return static_cast<int>(
        std::count_if(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.contains(text); }));
}

bool xrandr(const QStringList& arguments)
{
    // True only on exit status 0; QProcess::execute returns a negative value when xrandr can't
    // start or crashes.
    return QProcess::execute(QStringLiteral("xrandr"), arguments) == 0;
}

// The session starts with both monitors; a test that takes one away gives it back, even when it fails.
struct RightMonitorRestorer {
    ~RightMonitorRestorer()
    {
        const QByteArray monitors = commandOutput(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
        // Only a missing RIGHT is restored, at kRight's place with no output bound; a RIGHT that
        // was moved or resized is left as it is.
        if (!monitors.contains("RIGHT"))
            xrandr({QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"), QStringLiteral("1920/508x1080/286+1920+0"),
                    QStringLiteral("none")});
    }
};

// A failed ASSERT here returns only from this helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE; tests that reshape a monitor pass their own list.
void startAnnotating(App& app, const QList<QRect>& monitors = {kLeft, kRight})
{
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("action annotate")));
    ASSERT_TRUE(waitUntil([&] { return showsCanvasesOn(app, monitors); }, 5s))
        << "one canvas window covering each monitor";
}

// The monitor on the right, replaced: the X server changes no monitor in place.
bool setRightMonitor(const QString& geometry, bool primary)
{
    // && skips adding RIGHT when the delete fails; a leading star marks it primary.
    return xrandr({QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")}) &&
           xrandr({QStringLiteral("--setmonitor"), primary ? QStringLiteral("*RIGHT") : QStringLiteral("RIGHT"),
                   geometry, QStringLiteral("none")});
}

// Puts the right-hand monitor back as the session made it, whatever a test did to it.
struct MonitorsRestorer {
    ~MonitorsRestorer()
    {
        const QByteArray monitors = commandOutput(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")});
        // The leading space fails the match when xrandr lists the name with a mark in front, as
        // for a primary monitor, so a primary or resized RIGHT is replaced too.
        if (!monitors.contains(" RIGHT 1920/508x1080/286+1920+0"))
            setRightMonitor(QStringLiteral("1920/508x1080/286+1920+0"), false);
    }
};

std::optional<QRect> toolbarOf(const App& app)
{
    return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toolbar"));
}
std::optional<QRect> pillOf(const App& app)
{
    return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toolbar pill"));
}

TEST(AnnotateDualE2eTest, DrawsUndoesAndRedoesOnTheMonitorDrawnOn)
{
    // The session opens with the pointer on the left, so the right canvas must take the keys once drawn on.
    movePointer({300, 300});
    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));

    typeKeys(QStringLiteral("p"));
    // The checks 40 points below and at x 2500 - 1920 = 580 on the left show nothing else was
    // painted.
    dragPointer({2300, 400}, {2700, 400});
    EXPECT_TRUE(waitForPixel({2500, 400}, kRed)) << std::hex << rootPixel({2500, 400});
    EXPECT_FALSE(isNear(rootPixel({2500, 440}), kRed)) << "only the dragged pixels are drawn";
    EXPECT_FALSE(isNear(rootPixel({580, 400}), kRed)) << "nothing appears at the same place on the left monitor";

    typeKeys(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitForPixelNot({2500, 400}, kRed)) << "undone on the canvas drawn on";
    typeKeys(QStringLiteral("ctrl+shift+z"));
    EXPECT_TRUE(waitForPixel({2500, 400}, kRed)) << "redone";
}

TEST(AnnotateDualE2eTest, CheatSheetOpensCentredOnThePointersMonitorAndKeysStillReachTheCanvas)
{
    movePointer({2500, 300});
    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    auto sheet = [&] { return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio shortcuts")); };
    typeKeys(QStringLiteral("question"));
    ASSERT_TRUE(waitUntil([&] { return sheet().has_value(); })) << "the sheet is a window of its own";
    const QRect shown = *sheet();
    // Within two pixels, summed over x and y, of the right monitor's centre.
    EXPECT_LE((shown.center() - kRight.center()).manhattanLength(), 2)
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();

    typeKeys(QStringLiteral("question"));
    EXPECT_TRUE(waitUntil([&] { return !sheet().has_value(); })) << "? closes it again";

    typeKeys(QStringLiteral("question"));
    ASSERT_TRUE(waitUntil([&] { return sheet().has_value(); }));
    // Typed while the sheet is open, r must still reach the canvas and pick the rectangle tool.
    typeKeys(QStringLiteral("r"));
    typeKeys(QStringLiteral("question"));
    ASSERT_TRUE(waitUntil([&] { return !sheet().has_value(); }));
    // Shift makes the 100 by 60 drag a 100-point square.
    dragPointer({2400, 200}, {2500, 260}, QStringLiteral("shift"));
    // The square runs from 2400,200 to 2500,300: this point is on its right edge, the next on its
    // bottom edge below where the drag stopped.
    EXPECT_TRUE(waitForPixel({2500, 250}, kRed)) << "the rectangle tool was chosen while the sheet was open";
    EXPECT_TRUE(waitForPixel({2450, 300}, kRed)) << std::hex << rootPixel({2450, 300});
}

TEST(AnnotateDualE2eTest, KeptDrawingsComeBackAndTheRemainingMonitorKeepsThemAcrossAChange)
{
    RightMonitorRestorer restorer;
    movePointer({300, 300});
    App app;
    {
        // The scope closes QSettings, which writes the value to the file before the app starts.
        QSettings settings(app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("annotateKeepSession"), true);
    }
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));

    typeKeys(QStringLiteral("p"));
    dragPointer({300, 300}, {500, 300});
    dragPointer({2300, 300}, {2500, 300});
    ASSERT_TRUE(waitForPixel({400, 300}, kRed));
    ASSERT_TRUE(waitForPixel({2400, 300}, kRed));

    // The same hotkey ends the session, and with the setting on, the next press brings both
    // strokes back.
    typeKeys(QStringLiteral("ctrl+alt+a"));
    EXPECT_TRUE(waitUntil([&] { return visibleWindowsOf(app.pid()).isEmpty(); })) << "the session ended";
    EXPECT_TRUE(waitForPixelNot({400, 300}, kRed));
    EXPECT_TRUE(waitForPixelNot({2400, 300}, kRed));
    typeKeys(QStringLiteral("ctrl+alt+a"));
    EXPECT_TRUE(waitForPixel({400, 300}, kRed)) << "kept on the left";
    EXPECT_TRUE(waitForPixel({2400, 300}, kRed)) << "kept on the right";

    // Baseline, so the wait below counts only this change.
    const int changes = timesLogged(app, QStringLiteral("displays changed"));
    ASSERT_TRUE(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")}));
    EXPECT_TRUE(waitUntil([&] { return timesLogged(app, QStringLiteral("displays changed")) > changes; }, 5s));
    EXPECT_TRUE(waitUntil([&] { return showsCanvasesOn(app, {kLeft}); }, 5s)) << "one canvas for the one monitor";
    EXPECT_TRUE(waitForPixel({400, 300}, kRed)) << "the left monitor's stroke survived the change";

    const int removed = timesLogged(app, QStringLiteral("displays changed"));
    ASSERT_TRUE(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"),
                        QStringLiteral("1920/508x1080/286+1920+0"), QStringLiteral("none")}));
    EXPECT_TRUE(waitUntil([&] { return timesLogged(app, QStringLiteral("displays changed")) > removed; }, 5s));
    EXPECT_TRUE(waitUntil([&] { return showsCanvasesOn(app, {kLeft, kRight}); }, 5s)) << "a canvas again on each";
    EXPECT_TRUE(waitForPixel({400, 300}, kRed)) << "and the left stroke is still there";

    typeKeys(QStringLiteral("p"));
    dragPointer({2300, 600}, {2500, 600});
    EXPECT_TRUE(waitForPixel({2400, 600}, kRed)) << "the monitor that came back takes drawings";
}

TEST(AnnotateDualE2eTest, ToolbarLeavesAMonitorThatGoesAwayOnceForTheWholeChange)
{
    RightMonitorRestorer restorer;
    movePointer({2500, 300});
    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    // The pointer starts on the right, so the bar opens there.
    ASSERT_TRUE(waitUntil([&] { return toolbarOf(app) && kRight.contains(*toolbarOf(app)); }))
        << "the bar starts on the monitor under the pointer";
    // Away from the bar it folds into the pill, which must come along too.
    movePointer({400, 300});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toolbar pill collapsed")));
    ASSERT_TRUE(waitUntil([&] { return pillOf(app).has_value(); }));

    const int changes = timesLogged(app, QStringLiteral("displays changed"));
    ASSERT_TRUE(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")}));
    // Removing RIGHT must carry both the bar and the pill to the left monitor.
    EXPECT_TRUE(waitUntil([&] { return toolbarOf(app) && kLeft.contains(*toolbarOf(app)); }, 5s))
        << "the bar went to the monitor that is left";
    EXPECT_TRUE(waitUntil([&] { return pillOf(app) && kLeft.contains(*pillOf(app)); })) << "and the pill with it";
    const QRect bar = *toolbarOf(app);
    EXPECT_LE(std::abs(bar.center().x() - kLeft.center().x()), 1) << "at its default place";
    // Whatever the X server still had to say about the change came before a later launch's URL.
    EXPECT_EQ(app.runAgain({QStringLiteral("scrivio://after-the-change")}), 0);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("unknown url action: after-the-change")));
    EXPECT_EQ(timesLogged(app, QStringLiteral("displays changed")), changes + 1)
        << "one rebuild for the one change of the monitors";
}

TEST(AnnotateDualE2eTest, ToolbarStaysPutAndItsPillBesideItWhenThePrimaryMonitorChanges)
{
    MonitorsRestorer restorer;
    // Monitors of different heights: the origin of y-up coordinates, the primary monitor's
    // bottom-left corner, then moves when the primary changes.
    const QRect shortRight(1920, 0, 1920, 720);
    // RIGHT is made 720 rows high before the app starts, so the first change it sees is only the
    // primary switch.
    ASSERT_TRUE(setRightMonitor(QStringLiteral("1920/508x720/286+1920+0"), false));
    movePointer({400, 300});
    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app, {kLeft, shortRight}));
    ASSERT_TRUE(waitUntil([&] { return toolbarOf(app) && kLeft.contains(*toolbarOf(app)); }));
    const QRect bar = *toolbarOf(app);
    // On the bar, the pointer keeps it open.
    movePointer(bar.center());

    const int changes = timesLogged(app, QStringLiteral("displays changed"));
    ASSERT_TRUE(setRightMonitor(QStringLiteral("1920/508x720/286+1920+0"), true));
    ASSERT_TRUE(waitUntil([&] { return timesLogged(app, QStringLiteral("displays changed")) > changes; }, 5s));
    ASSERT_TRUE(waitUntil([&] { return showsCanvasesOn(app, {kLeft, shortRight}); }, 5s));
    // Compared as a whole rectangle: any move of the bar fails.
    EXPECT_TRUE(waitUntil([&] { return toolbarOf(app) == bar; })) << "the bar stays where it was";

    // Folding it places the pill from where the bar is: centred on it, against its bottom edge.
    movePointer({400, 300});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toolbar pill collapsed"), 5s));
    std::optional<QRect> pill;
    // The pill is read inside the wait, so the message can print its last y and height beside the
    // bar's.
    EXPECT_TRUE(waitUntil([&] {
        pill = pillOf(app);
        return pill && std::abs(pill->center().x() - bar.center().x()) <= 1 && pill->bottom() == bar.bottom();
    })) << (pill ? pill->y() : -1)
        << "+" << (pill ? pill->height() : -1) << ", bar " << bar.y() << "+" << bar.height();
}

} // namespace
} // namespace scrivio::e2e
