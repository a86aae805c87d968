/*
 * Drives overlay panels and toasts against a real X server. Each test shows Qt windows or maps
 * windows of another client through XServer, then moves the pointer and types with xdotool. It
 * reads stacking order, viewability, geometry, window properties and root-window pixels back from
 * the server. The fixture requires the xcb Qt platform and the x11 Platform, points Prefs at a
 * fresh temporary directory, and resets Toast before and after each test, so no toast panel
 * carries over between tests. PlainWindow and ColourPanel count presses to show which window a
 * click reached, and pixel with near compares screen colours within a tolerance.
 */
#include "E2eSupport.h"
#include "core/Screens.h"
#include "core/settings/Prefs.h"
#include "platform/Platform.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/Toast.h"
#include "ui/toast/ToastView.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scrivio::e2e {
namespace {

// The result is a usable X window id only because SetUp asserts the xcb platform. winId() also
// creates the native window if none exists yet.
xcb_window_t xid(const QWidget& widget)
{
    return static_cast<xcb_window_t>(widget.winId());
}

// A managed window filled with one colour that counts the presses it gets.
class PlainWindow : public QWidget {
public:
    // The auto-filled background makes the whole client area the given colour, which the pixel
    // checks read back from the root window.
    PlainWindow(const QRect& geometry, const QColor& color)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
        setGeometry(geometry);
    }
    // Tests poll this to learn whether a synthesised click reached this window or was taken by an
    // overlay above it.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// An overlay filled with one colour that counts the presses it gets.
class ColourPanel : public OverlayPanel {
public:
    // OverlayPanel takes its frame in global coordinates, so the Qt rectangle goes through
    // Screens::toGlobal. The fill child is sized from the Qt size at origin 0,0, covering the
    // whole panel.
    ColourPanel(const QRect& qtGeometry, Level level, bool clickThrough, const QColor& color)
        : OverlayPanel(Screens::toGlobal(QRectF(qtGeometry)), level, clickThrough)
    {
        m_fill = new QWidget(this);
        m_fill->setAutoFillBackground(true);
        QPalette p = m_fill->palette();
        p.setColor(QPalette::Window, color);
        m_fill->setPalette(p);
        m_fill->setGeometry(QRect(QPoint(0, 0), qtGeometry.size()));
        // Without this the fill child would take the presses, and the panel's own counter would
        // stay at zero even when click-through is off.
        m_fill->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }

private:
    QWidget* m_fill;
};

// Reads one root-window pixel at root coordinates. A null grab yields an invalid QColor instead of
// reading from an empty image.
QColor pixel(QPoint rootPoint)
{
    const QImage image = grabRoot(QRect(rootPoint, QSize(1, 1)));
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// Each channel must differ by less than 24, to absorb blending. For example, 255,0,0 against
// 240,10,5 passes, but 255,0,0 against 200,0,0 fails. Alpha is not compared.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

class OverlaysE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The helpers work on xcb window ids, so a session that is not X11 stops each test here.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_EQ(Platform::instance().name(), QStringLiteral("x11"));
        // Each test gets an empty settings directory, so preferences stored by one run never reach
        // another.
        Prefs::useConfigDir(m_config.path());
        Prefs::registerDefaults();
        // Toast keeps its panel between calls, as the Dual test shows, so it is reset on both
        // sides of each test.
        Toast::resetForTesting();
    }
    void TearDown() override { Toast::resetForTesting(); }

    // A separate connection to the X server, used to query stacking, viewability, geometry and
    // properties without going through Qt.
    XServer x;

private:
    QTemporaryDir m_config;
};

using Overlays = OverlaysE2e;
using Compositor = OverlaysE2e;
using NoCompositor = OverlaysE2e;
using Dual = OverlaysE2e;

TEST_F(Overlays, StayAboveWindowsRaisedLaterAndInLevelOrder)
{
    PlainWindow managed(QRect(200, 200, 600, 400), Qt::blue);
    managed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&managed));

    // With this area at 300..500 on both axes, the canvas spans 250..550 and the foreign window
    // 220..580. The colour checks below depend on these margins.
    const QRect area(300, 300, 200, 200);
    ColourPanel toast(area, Level::toast, true, Qt::red);
    toast.show();
    ColourPanel canvas(area.adjusted(-50, -50, 50, 50), Level::annotate, true, Qt::green);
    canvas.show(); // shown last, but its level is lower
    // Stacking is only meaningful once both overlays are mapped and viewable.
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(toast)) && x.isViewable(xid(canvas)); }));

    // Stack indices grow towards the top. The required order is foreign lowest, then canvas, then
    // toast; f >= 0 rejects a negative index for the foreign window.
    auto inOrder = [&](xcb_window_t foreign) {
        const int c = x.stackIndex(xid(canvas)), t = x.stackIndex(xid(toast)), f = x.stackIndex(foreign);
        return f >= 0 && f < c && c < t;
    };
    auto describe = [&](xcb_window_t foreign) {
        return "foreign " + std::to_string(x.stackIndex(foreign)) + ", canvas " +
               std::to_string(x.stackIndex(xid(canvas))) + ", toast " + std::to_string(x.stackIndex(xid(toast)));
    };

    // The managed window is activated and its top-level ancestor raised, trying to lift it over
    // the overlays. The wait then requires both overlays to come back above it.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(xid(managed))}));
    x.raise(x.topLevel(xid(managed)));
    EXPECT_TRUE(waitUntil([&] { return inOrder(xid(managed)); })) << describe(xid(managed));

    // A window of another client, yellow by the check at the end, extending 80 pixels past the
    // area on each side.
    const xcb_window_t foreign = x.mapForeignWindow(area.adjusted(-80, -80, 80, 80), 0xffff00);
    EXPECT_TRUE(waitUntil([&] { return inOrder(foreign); })) << describe(foreign);
    x.raise(foreign);
    // A raise issued after mapping must also leave the overlays on top.
    EXPECT_TRUE(waitUntil([&] { return inOrder(foreign); })) << describe(foreign);

    // The centre lies under all three windows, so the toast's red must show.
    EXPECT_TRUE(waitUntil([&] { return near(pixel(area.center()), Qt::red); }))
        << pixel(area.center()).name().toStdString();
    // Twenty pixels outside the area is inside the canvas, which extends 50 pixels, but outside
    // the toast, so green must show.
    EXPECT_TRUE(waitUntil([&] { return near(pixel(area.topLeft() - QPoint(20, 20)), Qt::green); }))
        << pixel(area.topLeft() - QPoint(20, 20)).name().toStdString();
    // Seventy pixels out is beyond the canvas but inside the foreign window's 80-pixel margin, so
    // yellow must show. There is no wait here because the earlier waits have already let painting
    // settle.
    EXPECT_TRUE(near(pixel(area.topLeft() - QPoint(70, 70)), Qt::yellow))
        << pixel(area.topLeft() - QPoint(70, 70)).name().toStdString();
}

TEST_F(Overlays, ClicksPassThroughOnlyWhileClickThrough)
{
    PlainWindow below(QRect(100, 100, 500, 400), Qt::white);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    // The target is taken in global Qt coordinates from a point inside the white window, so the
    // overlay lies entirely over it.
    const QRect target(below.mapToGlobal(QPoint(100, 100)), QSize(200, 200));
    ColourPanel panel(target, Level::floating, true, QColor(255, 0, 0, 80));
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(panel)); }));
    // A short pause after mapping before synthesising the click.
    spin(200ms);

    const QString cx = QString::number(target.center().x()), cy = QString::number(target.center().y());
    // The panel starts click-through, so the press must reach the window below and the panel's
    // counter stays at zero.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), cx, cy, QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([&] { return below.presses == 1; })) << "the click passes the overlay";
    EXPECT_EQ(panel.presses, 0);

    // The change must apply to the live window. The second click, at the same pointer position,
    // must land on the panel while below's count stays at 1.
    panel.setClickThrough(false);
    spin(100ms);
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([&] { return panel.presses == 1; })) << "the overlay takes the click";
    EXPECT_EQ(below.presses, 1);
}

TEST_F(Overlays, AKeyPanelGetsTypedKeys)
{
    PlainWindow other(QRect(100, 100, 400, 300), Qt::gray);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Another window holds the focus first, so the typed keys reach the overlay only if it takes
    // the keyboard itself.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(xid(other))}));

    OverlayPanel panel(Screens::toGlobal(QRectF(600, 400, 300, 60)), Level::annotate, false);
    auto* field = new QLineEdit(&panel);
    field->setGeometry(10, 10, 280, 40);
    // The panel is not click-through, and keys are allowed before it is shown.
    panel.setAllowsKey(true);
    field->setFocus();
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(xid(panel)); }));
    spin(200ms);

    ASSERT_TRUE(
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("abc")}));
    // The text is printed on failure to show which characters arrived.
    EXPECT_TRUE(waitUntil([&] { return field->text() == QStringLiteral("abc"); })) << field->text().toStdString();
}

TEST_F(Overlays, ActiveWindowAndPointerAreRead)
{
    WindowSystem& windows = Platform::instance().windows();
    PlainWindow first(QRect(100, 100, 300, 200), Qt::gray);
    PlainWindow second(QRect(500, 100, 300, 200), Qt::darkGray);
    first.show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));

    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(xid(first))}));
    EXPECT_TRUE(waitUntil([&] { return windows.activeWindow() == xid(first); }));
    // Activation of a second window goes through the window manager, and the wait confirms it took
    // effect.
    EXPECT_TRUE(windows.activateWindow(xid(second)));
    EXPECT_TRUE(waitUntil([&] { return windows.activeWindow() == xid(second); })) << "given back through the WM";
    auto closed = std::make_unique<PlainWindow>(QRect(100, 400, 200, 100), Qt::gray);
    closed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(closed.get()));
    // The id is kept after the window is destroyed. activateWindow on that stale id must then
    // report failure; the wait gives the destruction time to reach the server.
    const xcb_window_t gone = xid(*closed);
    closed.reset();
    EXPECT_TRUE(waitUntil([&] { return !windows.activateWindow(gone); })) << "a window that no longer exists";

    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("600")}));
    // X point 400,600 becomes 400, 1080 - 600 = 480 in global points, where y grows upward from
    // the bottom of the 1080-pixel screen.
    EXPECT_EQ(windows.pointerLocation(), QPointF(400, 1080 - 600)) << "global points, y up";
    EXPECT_FALSE(windows.isPrimaryButtonDown());
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    EXPECT_TRUE(windows.isPrimaryButtonDown());
    // The button is released so it is not left held for later tests.
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
}

TEST_F(Overlays, ToastIsCentredNearTheTopAndFades)
{
    // The pointer position chooses the screen the toast appears on.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("600")}));
    Toast::show(QStringLiteral("Cursor highlighted"), QStringLiteral("circle.circle"));
    OverlayPanel* panel = Toast::panel();
    ASSERT_NE(panel, nullptr);
    const xcb_window_t window = xid(*panel);
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(window); }));

    const QRect g = x.geometry(window);
    // The toast sits 70 pixels from the top, centred on 960, half of the 1920-pixel width.
    EXPECT_EQ(g.top(), 70);
    EXPECT_NEAR(g.center().x(), 960, 1);
    // The property is read as a CARDINAL and must be set to 1 on the toast's window.
    EXPECT_EQ(x.cardinal(window, "_SCRIVIO_NEVER_CAPTURE"), 1u);
    const std::vector<xcb_window_t> order = x.stacking();
    // The toast must be the topmost window in the server's stacking list.
    EXPECT_EQ(order.back(), window);
    // The capsule is dark grey, its text white.
    EXPECT_TRUE(waitUntil([&] { return pixel(QPoint(g.x() + 15, g.center().y())).lightness() < 60; }));

    // The four-second limit leaves room for the 1.4 s display and 0.25 s fade named in the
    // message.
    EXPECT_TRUE(waitUntil([&] { return !x.isViewable(window); }, 4s)) << "hidden 1.4 s + 0.25 s later";
}

TEST_F(Compositor, IsDetectedAsTheSessionRunsIt)
{
    // The session states through this environment variable whether it runs a compositor. A missing
    // or non-numeric value counts as 0, meaning none.
    const bool expected = qEnvironmentVariableIntValue("SCRIVIO_E2E_COMPOSITOR") != 0;
    EXPECT_EQ(Platform::instance().windows().hasCompositor(), expected);
}

TEST_F(NoCompositor, ToastCornersShowWhatIsBelow)
{
    // The white window spans x 560..1360 and y 20..320, which covers a toast at top 70 centred on
    // 960.
    PlainWindow below(QRect(560, 20, 800, 300), Qt::white);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("600")}));
    Toast::show(QStringLiteral("Zoom on"), QStringLiteral("plus.magnifyingglass"));
    const xcb_window_t window = xid(*Toast::panel());
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(window); }));
    const QRect g = x.geometry(window);
    ASSERT_TRUE(below.geometry().contains(g)) << "the toast must lie over the white window";

    // Two pixels in from the toast's corner lies outside the rounded capsule. Without a compositor
    // that spot must still show the white window, not black.
    EXPECT_TRUE(waitUntil([&] { return near(pixel(g.topLeft() + QPoint(2, 2)), Qt::white); }))
        << "corner " << pixel(g.topLeft() + QPoint(2, 2)).name().toStdString();
    EXPECT_TRUE(near(pixel(g.topLeft() + QPoint(12, 12)), Qt::white)) << "outside the rounded end";
    // Fifteen pixels from the left at mid-height is inside the dark capsule.
    EXPECT_TRUE(waitUntil([&] { return pixel(QPoint(g.x() + 15, g.center().y())).lightness() < 60; }));
}

TEST_F(Dual, ToastFollowsThePointerAndReusesItsWindow)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    // x 2500 is past the first 1920-pixel screen, so the toast must centre on 1920 + 960 = 2880.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("2500"), QStringLiteral("600")}));
    Toast::show(QStringLiteral("Spotlight"), QStringLiteral("flashlight.on.fill"));
    OverlayPanel* panel = Toast::panel();
    ASSERT_NE(panel, nullptr);
    const xcb_window_t window = xid(*panel);
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(window); }));
    QRect g = x.geometry(window);
    EXPECT_EQ(g.top(), 70);
    EXPECT_NEAR(g.center().x(), 1920 + 960, 1) << "on the right-hand monitor";

    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("600")}));
    Toast::show(QStringLiteral("Spotlight off"), QStringLiteral("flashlight.off.fill"));
    // The second show reuses the same panel and X window, only changing its text and moving it.
    EXPECT_EQ(Toast::panel(), panel);
    EXPECT_EQ(xid(*Toast::panel()), window) << "the same window";
    EXPECT_EQ(panel->findChild<ToastView*>()->text(), QStringLiteral("Spotlight off"));
    // The move to the left screen is asynchronous, so the wait ends once the centre falls below
    // 1920.
    EXPECT_TRUE(waitUntil([&] { return x.geometry(window).center().x() < 1920; }));
    g = x.geometry(window);
    EXPECT_EQ(g.top(), 70);
    EXPECT_NEAR(g.center().x(), 960, 1) << "on the left-hand monitor";
    // The move must not hide the reused window.
    EXPECT_TRUE(x.isViewable(window));
}

} // namespace
} // namespace scrivio::e2e
