#include "E2eSupport.h"

#include <QPushButton>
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
    // The button repaints itself green under the still picture; the picture is taken again on release.
    spin(300ms);
    releaseKey(kRightCtrlKeycode);
    for (const QPoint p : kAway)
        EXPECT_TRUE(waitForPixel(p, kGreen)) << p.x() << "," << p.y() << ": " << std::hex << rootPixel(p);
    EXPECT_TRUE(isNear(rootPixel({400, 300}), kRed)) << "the drawing stays on top of the new picture";
}

} // namespace
} // namespace scrivio::e2e
