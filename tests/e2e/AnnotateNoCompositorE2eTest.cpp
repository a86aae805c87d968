#include "E2eSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace scrivio::e2e {
namespace {

const QColor kRed(0xFF, 0x3B, 0x30);
const QColor kBlue(0x30, 0x50, 0xA0);
const QColor kGreen(0x30, 0xA0, 0x50);

// Away from any drawing, on the window below.
const QPoint kAway[] = {{150, 150}, {960, 540}, {1700, 950}};

QString flatColour(const QColor& colour)
{
    return QStringLiteral("QPushButton { background: %1; border: none; }").arg(colour.name());
}

// Nearly the whole screen, so that black could only come from the canvas.
struct DesktopBelow {
    QPushButton window;
    int clicks = 0;
    DesktopBelow()
    {
        window.setStyleSheet(flatColour(kBlue));
        window.setGeometry(40, 40, 1840, 1000);
        QObject::connect(&window, &QPushButton::clicked, &window, [this] {
            ++clicks;
            window.setStyleSheet(flatColour(kGreen));
        });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window.winId())});
        for (const QPoint p : kAway)
            EXPECT_TRUE(waitForPixel(p, kBlue)) << "the window below is drawn before annotating";
    }
};

void setPreference(const App& app, const QString& key, const QVariant& value)
{
    QSettings settings(app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"), QSettings::IniFormat);
    settings.setValue(key, value);
}

// Holds Right Ctrl, the interactive key, until clicks pass through, then lets go and waits until the
// canvas takes them again (and has taken its picture of the desktop again).
void passThroughAndBack(App& app)
{
    pressKey(kRightCtrlKeycode);
    EXPECT_TRUE(app.waitForLog(QStringLiteral("interactive mode on")));
    releaseKey(kRightCtrlKeycode);
    EXPECT_TRUE(app.waitForLog(QStringLiteral("interactive mode off")));
}

void startAnnotating(App& app)
{
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("action annotate")));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("no compositing manager")));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<quint64> windows = visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas"));
            return std::any_of(windows.cbegin(), windows.cend(),
                               [](quint64 w) { return windowGeometry(w) == QRect(0, 0, 1920, 1080); });
        },
        5s))
        << "one canvas covers the display";
}

TEST(AnnotateNoCompositorE2eTest, TheCanvasShowsTheDesktopUnderTheDrawingNotBlack)
{
    DesktopBelow desktop;
    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    typeKeys(QStringLiteral("p"));
    dragPointer({300, 300}, {500, 300});
    EXPECT_TRUE(waitForPixel({400, 300}, kRed)) << "the stroke is drawn on top";
    for (const QPoint p : kAway)
        EXPECT_TRUE(isNear(rootPixel(p), kBlue)) << p.x() << "," << p.y() << ": " << std::hex << rootPixel(p);
}

TEST(AnnotateNoCompositorE2eTest, TheDesktopPictureFollowsWhatAClickThroughChanged)
{
    DesktopBelow desktop;
    App app;
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    typeKeys(QStringLiteral("p"));
    dragPointer({300, 300}, {500, 300});
    ASSERT_TRUE(waitForPixel({400, 300}, kRed));

    pressKey(kRightCtrlKeycode);
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toast")).has_value(); }))
        << "interactive mode, once the key was held alone";
    xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("700"), QStringLiteral("click"),
             QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return desktop.clicks == 1; })) << "the click reached the window below";
    // The button repaints itself green under the still picture (this process paints it, so it has reached
    // the server once painted and flushed); the picture is taken again on release.
    desktop.window.repaint();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    releaseKey(kRightCtrlKeycode);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("interactive mode off")));
    for (const QPoint p : kAway)
        EXPECT_TRUE(waitForPixel(p, kGreen)) << p.x() << "," << p.y() << ": " << std::hex << rootPixel(p);
    EXPECT_TRUE(isNear(rootPixel({400, 300}), kRed)) << "the drawing stays on top of the new picture";
}

TEST(AnnotateNoCompositorE2eTest, TheToolbarLeavesNoGhostInTheDesktopPicture)
{
    DesktopBelow desktop;
    App app;
    setPreference(app, QStringLiteral("annotateToolbarAutoCollapse"), false);
    ASSERT_NO_FATAL_FAILURE(startAnnotating(app));
    std::optional<QRect> bar;
    ASSERT_TRUE(waitUntil(
        [&] { return (bar = visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toolbar"))).has_value(); }));
    // Left of the first control, where only the capsule's dark fill shows.
    const QPoint inBar(bar->x() + 13, bar->center().y());
    ASSERT_TRUE(waitForPixelNot(inBar, kBlue)) << "the bar shows";

    // Letting go of the interactive key takes the picture under the drawings again, with the bar
    // still on screen.
    passThroughAndBack(app);
    typeKeys(QStringLiteral("Tab"));
    EXPECT_TRUE(waitUntil([&] { return !visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toolbar")); }));
    EXPECT_TRUE(waitForPixel(inBar, kBlue)) << "where the bar was, the desktop " << std::hex << rootPixel(inBar);
}

TEST(AnnotateNoCompositorE2eTest, TheDesktopIsRedirectedOnlyWhileSomethingMayCapture)
{
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    EXPECT_FALSE(desktopIsRedirected()) << "idle in the tray, every window draws straight to the screen";

    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(waitUntil([&] { return !visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).isEmpty(); }));
    EXPECT_TRUE(desktopIsRedirected()) << "while annotating";
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(waitUntil([&] { return visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).isEmpty(); }));
    EXPECT_TRUE(waitUntil([] { return !desktopIsRedirected(); })) << "not after the session";

    // Clearing shows a toast, which screenshots leave out.
    typeKeys(QStringLiteral("ctrl+alt+x"));
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toast")).has_value(); }));
    EXPECT_TRUE(desktopIsRedirected()) << "while the toast shows";
    ASSERT_TRUE(waitUntil([&] { return !visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toast")); }, 5s));
    EXPECT_TRUE(waitUntil([] { return !desktopIsRedirected(); })) << "not after it";
}

// Two monitors side by side, no compositor.
TEST(NoCompositorDual, ADisplayChangeLeavesNoGhostOfTheToolbarOrTheOldCanvases)
{
    struct RightMonitorRestorer {
        ~RightMonitorRestorer()
        {
            if (!commandOutput(QStringLiteral("xrandr"), {QStringLiteral("--listmonitors")}).contains("RIGHT"))
                QProcess::execute(QStringLiteral("xrandr"),
                                  {QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"),
                                   QStringLiteral("1920/508x1080/286+1920+0"), QStringLiteral("none")});
        }
    } restorer;
    DesktopBelow desktop;
    // Near the bottom middle, where the bar opens: it stays open while the pointer is near.
    movePointer({960, 950});
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(waitUntil([&] { return visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).size() == 2; }));
    std::optional<QRect> bar;
    ASSERT_TRUE(waitUntil(
        [&] { return (bar = visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toolbar"))).has_value(); }));
    const QPoint inBar(bar->x() + 13, bar->center().y());
    ASSERT_TRUE(waitForPixelNot(inBar, kBlue)) << "the bar shows";
    typeKeys(QStringLiteral("p"));
    dragPointer({800, 950}, {1000, 950});
    ASSERT_TRUE(waitForPixel({900, 950}, kRed));

    // The new canvas takes its picture of the desktop while the bar still shows.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")}),
              0);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("displays changed")));
    ASSERT_TRUE(waitUntil([&] { return visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).size() == 1; }));
    EXPECT_TRUE(waitForPixel({900, 950}, kRed)) << "the drawing came over to the new canvas";

    // Away from the bar it folds into its pill; where it was, the desktop shows.
    movePointer({960, 300});
    EXPECT_TRUE(waitUntil([&] { return !visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toolbar")); }));
    EXPECT_TRUE(waitForPixel(inBar, kBlue)) << "no ghost of the bar " << std::hex << rootPixel(inBar);
    // Cleared, the drawing goes: the old canvas it was on is not in the new one's picture either.
    typeKeys(QStringLiteral("ctrl+alt+x"));
    EXPECT_TRUE(waitForPixel({900, 950}, kBlue)) << std::hex << rootPixel({900, 950});
}

} // namespace
} // namespace scrivio::e2e
