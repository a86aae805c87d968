/*
 * In-process tests of the X11 screen capture: the test binary uses the platform capture itself and
 * compares its pictures with what grabRoot reads off the screen. Windows come from Qt
 * (SolidWindow, and TintPanel as our own translucent overlay) or from a separate xcb connection
 * (ForeignWindows), which can change windows while a capture is in flight. The CaptureE2e fixture
 * points the prefs at a temporary folder, resets the toast and takes a capture hold before any
 * test window shows; tests that need the unheld path release that hold first. Some tests expect no
 * compositor or two monitors, as their fixture aliases say.
 */
#include "E2eSupport.h"
#include "core/Screens.h"
#include "core/settings/Prefs.h"
#include "platform/Platform.h"
#include "platform/x11/X11ScreenGrabber.h"
#include "ui/capture/ScreenCapture.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/Toast.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace scrivio::e2e {
namespace {

// Opaque ARGB values as QImage::pixel returns them; black is what the bare root shows without a
// wallpaper.
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlack = 0xff000000;

// Plain windows of another client, made and changed on a connection of the test's own: a window
// can then change between two requests of a capture, which Qt's windows cannot do as quickly.
class ForeignWindows {
public:
    // nullptr connects to the display in DISPLAY; on a failed connection m_screen stays null and
    // isValid is false.
    ForeignWindows() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(m_connection))
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    // xcb returns a connection object even on error, and it must still be freed with
    // xcb_disconnect.
    ~ForeignWindows() { xcb_disconnect(m_connection); }

    bool isValid() const { return m_screen != nullptr; }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_screen->root; }

    // Override-redirect, so that no window manager moves it: it lies exactly where asked.
    xcb_window_t create(const QRect& rect, quint32 rgb, bool map = true)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        // X takes the values in the order of the mask bits: the background pixel first, then
        // override-redirect set to 1.
        const uint32_t values[] = {rgb, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, static_cast<int16_t>(rect.x()),
                          static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                          static_cast<uint16_t>(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        if (map)
            xcb_map_window(m_connection, window);
        return window;
    }
    void setGeometry(xcb_window_t window, const QRect& rect)
    {
        // The same rule on order: x, y, width, height follow the order of their mask bits.
        const uint32_t values[] = {static_cast<uint32_t>(rect.x()), static_cast<uint32_t>(rect.y()),
                                   static_cast<uint32_t>(rect.width()), static_cast<uint32_t>(rect.height())};
        xcb_configure_window(
            m_connection, window,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    }
    void lower(xcb_window_t window)
    {
        // Below with no sibling puts the window under every other child of the root.
        const uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    }
    void map(xcb_window_t window) { xcb_map_window(m_connection, window); }
    void unmap(xcb_window_t window) { xcb_unmap_window(m_connection, window); }
    void destroy(xcb_window_t window) { xcb_destroy_window(m_connection, window); }
    // Waits until the server has handled every request so far.
    void sync() { free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    xcb_connection_t* m_connection;
    const xcb_screen_t* m_screen = nullptr;
};

// A managed window filled with one colour.
class SolidWindow : public QWidget {
public:
    SolidWindow(const QRect& geometry, const QColor& color)
    {
        // The background filled from the palette's Window colour covers the whole widget with one
        // colour.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
        setGeometry(geometry);
    }
    // The client area's top left in root coordinates, with the widget's size.
    QRect rootRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }
};

// Our own overlay, translucent and taking clicks, as the annotation canvas is.
class TintPanel : public OverlayPanel {
public:
    TintPanel(const QRect& qtGeometry, const QColor& tint)
        : OverlayPanel(Screens::toGlobal(QRectF(qtGeometry)), Level::annotate, false), m_tint(tint)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Source writes the half-transparent tint as it is instead of blending it over what the
        // panel held before.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), m_tint);
    }

private:
    QColor m_tint;
};

quint64 xid(const QWidget& widget)
{
    return static_cast<quint64>(widget.winId());
}

QImage grab(const QRect& rect, const QList<quint64>& excluding = {}, bool excludingApp = false)
{
    // Only the image of the result is kept; the tests take a null image as a failed capture.
    return Platform::instance().capture().grab(rect, excluding, excludingApp).image;
}

// The pixels of the area (image coordinates) that differ from the colour.
int countOther(const QImage& image, const QRect& area, QRgb color)
{
    int other = 0;
    // QRect's right and bottom are inclusive, hence the <= bounds.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            other += image.pixel(x, y) != color;
    return other;
}

bool isUniform(const QImage& image, QRgb color)
{
    // A null image is never uniform.
    return !image.isNull() && countOther(image, image.rect(), color) == 0;
}

bool near(QRgb a, QRgb b, int tolerance = 3)
{
    // Compares each colour channel within the tolerance and ignores alpha.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string describe(QRgb color)
{
    return QColor(color).name().toStdString();
}

class CaptureE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests only make sense on the X11 platform with capture available and a working
        // second connection.
        ASSERT_EQ(Platform::instance().name(), QStringLiteral("x11"));
        ASSERT_TRUE(Platform::instance().capture().isAvailable());
        ASSERT_TRUE(foreign.isValid());
        // The config folder is set before the defaults are registered, so no test touches real
        // settings.
        Prefs::useConfigDir(m_config.path());
        Prefs::registerDefaults();
        Toast::resetForTesting();
        // As a feature that captures would: before any window the captures leave out is shown.
        hold = Platform::instance().capture().hold();
    }
    void TearDown() override
    {
        Toast::resetForTesting();
        // The fixture's hold is released at the end; releasing it again after a test already did
        // must be harmless.
        hold.release();
    }

    // Shows a window and waits until the screen shows its colour.
    static void showAndWait(QWidget& window, QPoint rootPoint, QRgb color)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << "never exposed";
        // The screen is polled pixel by pixel until it shows the colour; on failure the pixel
        // found is read once more for the message.
        ASSERT_TRUE(waitUntil([&] { return grabRoot(QRect(rootPoint, QSize(1, 1))).pixel(0, 0) == color; }))
            << describe(grabRoot(QRect(rootPoint, QSize(1, 1))).pixel(0, 0));
    }

    ForeignWindows foreign;
    ScreenGrabber::Hold hold;

private:
    QTemporaryDir m_config;
};

// Shared memory segments this process has attached.
int sharedSegments()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // -1 when the maps cannot be read, which the test that uses this rejects.
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    // Each attached System V segment shows up as a mapping named "/SYSV...".
    return static_cast<int>(maps.readAll().count("/SYSV"));
}

using Capture = CaptureE2e;
using NoCompositor = CaptureE2e;
using Dual = CaptureE2e;

// The blend of half-transparent blue over red, as Render's OVER gives it.
const QRgb kBlend = qRgb(127, 0, 128);

TEST_F(Capture, LeavesTheExcludedOverlayOutAndBlendsItOtherwise)
{
    SolidWindow red(QRect(200, 200, 500, 400), Qt::red);
    ASSERT_NO_FATAL_FAILURE(showAndWait(red, QPoint(450, 400), kRed));
    const QRect area(red.rootRect().topLeft() + QPoint(100, 100), QSize(200, 150));
    // A half-transparent blue overlay over the middle of the red window.
    TintPanel tint(area, QColor(0, 0, 255, 128));
    tint.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tint));
    ASSERT_TRUE(waitForPixelNot(area.center(), kRed)) << "the tint is on the screen";

    // Leaving the overlay out by its id gives the red beneath, all of it.
    const QImage without = grab(area, {xid(tint)});
    EXPECT_TRUE(isUniform(without, kRed)) << countOther(without, without.rect(), kRed) << " pixels not red";

    const QImage with = grab(area);
    ASSERT_FALSE(with.isNull());
    // Included, the overlay is blended, checked at both corners of the area.
    EXPECT_TRUE(near(with.pixel(0, 0), kBlend)) << describe(with.pixel(0, 0));
    EXPECT_TRUE(near(with.pixel(199, 149), kBlend)) << describe(with.pixel(199, 149));

    // The whole display, in its device pixels; the rest of the desktop is black (no wallpaper).
    const QImage display = ScreenCapture::captureDisplay(QGuiApplication::primaryScreen(), {xid(tint)});
    ASSERT_EQ(display.size(), QSize(1920, 1080));
    EXPECT_EQ(display.pixel(area.center()), kRed);
    EXPECT_EQ(display.pixel(red.rootRect().topLeft() + QPoint(5, 5)), kRed);
    // (10, 1070) lies outside the red window, on the bare root.
    EXPECT_EQ(display.pixel(10, 1070), kBlack);

    // The same with the app's own windows left out: the overlay, and the managed window through
    // its frame, since both carry our process id.
    const QImage none = grab(red.rootRect(), {}, true);
    EXPECT_TRUE(isUniform(none, kBlack)) << countOther(none, none.rect(), kBlack) << " pixels not black";
}

TEST_F(Capture, LeavesAManagedWindowOutThroughItsFrame)
{
    // A foreign green window under everything, larger than the red one with its frame, so whatever
    // is left out shows green.
    const xcb_window_t green = foreign.create(QRect(100, 100, 800, 600), 0x00ff00);
    foreign.lower(green);
    foreign.sync();
    SolidWindow red(QRect(300, 300, 300, 200), Qt::red);
    ASSERT_NO_FATAL_FAILURE(showAndWait(red, QPoint(450, 400), kRed));
    const QRect client = red.rootRect();

    EXPECT_TRUE(isUniform(grab(client), kRed));
    // The client window lies inside the window manager's frame; leaving it out leaves the frame
    // with its decorations out too.
    const QImage without = grab(client.adjusted(-30, -30, 30, 30), {xid(red)});
    EXPECT_TRUE(isUniform(without, kGreen)) << countOther(without, without.rect(), kGreen) << " pixels not green";
    foreign.destroy(green);
    foreign.sync();
}

TEST_F(Capture, NeverCapturesTheToast)
{
    // Only the toast holds the capture, from before it shows.
    hold.release();
    SolidWindow red(QRect(560, 0, 800, 300), Qt::red);
    ASSERT_NO_FATAL_FAILURE(showAndWait(red, QPoint(960, 150), kRed));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("600")}));
    Toast::show(QStringLiteral("Screenshot copied to clipboard"), QStringLiteral("doc.on.clipboard"));
    OverlayPanel* toast = Toast::panel();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toast));
    const QRect area(toast->mapToGlobal(QPoint(0, 0)), toast->size());
    // The toast must lie inside the red window, so a capture without it is all red.
    ASSERT_TRUE(red.rootRect().contains(area));
    // On screen the dark capsule shows over the red window.
    ASSERT_TRUE(waitUntil([&] { return grabRoot(area).pixel(area.width() / 2, area.height() / 2) != kRed; }));

    // Even with nothing excluded, the capture leaves the toast out.
    const QImage excludingNothing = grab(area);
    EXPECT_TRUE(isUniform(excludingNothing, kRed)) << countOther(excludingNothing, excludingNothing.rect(), kRed);
    // The display capture with an empty exclusion list leaves it out as well.
    const QImage display = ScreenCapture::captureDisplay(QGuiApplication::primaryScreen(), {});
    ASSERT_FALSE(display.isNull());
    EXPECT_EQ(countOther(display, area, kRed), 0);
}

TEST_F(Capture, FollowsWindowsThatMoveResizeUnmapAndGo)
{
    const QRect desk(0, 0, 1000, 700);
    // Each change is synced before the capture, so the server has applied it.
    const xcb_window_t window = foreign.create(QRect(100, 100, 200, 200), 0xff0000);
    foreign.sync();
    QImage image = grab(desk);
    EXPECT_EQ(countOther(image, QRect(100, 100, 200, 200), kRed), 0);

    foreign.setGeometry(window, QRect(400, 100, 200, 200));
    foreign.sync();
    image = grab(desk);
    EXPECT_EQ(countOther(image, QRect(400, 100, 200, 200), kRed), 0) << "moved";
    EXPECT_EQ(countOther(image, QRect(100, 100, 200, 200), kBlack), 0) << "where it was";

    foreign.setGeometry(window, QRect(400, 100, 500, 400));
    foreign.sync();
    image = grab(desk);
    EXPECT_EQ(countOther(image, QRect(400, 100, 500, 400), kRed), 0) << "grown";
    foreign.setGeometry(window, QRect(400, 100, 50, 40));
    foreign.sync();
    image = grab(desk);
    EXPECT_EQ(countOther(image, QRect(400, 100, 50, 40), kRed), 0) << "shrunk";
    // The part of the grown window outside the shrunk one, from x 450 and y 140 to 899 and 499,
    // must be black again.
    EXPECT_EQ(countOther(image, QRect(450, 140, 450, 360), kBlack), 0) << "shrunk";

    foreign.unmap(window);
    foreign.sync();
    EXPECT_TRUE(isUniform(grab(QRect(400, 100, 50, 40)), kBlack)) << "unmapped";
    foreign.map(window);
    foreign.sync();
    EXPECT_TRUE(isUniform(grab(QRect(400, 100, 50, 40)), kRed)) << "mapped again";
    foreign.destroy(window);
    foreign.sync();
    EXPECT_TRUE(isUniform(grab(QRect(400, 100, 50, 40)), kBlack)) << "destroyed";
}

TEST_F(Capture, SurvivesWindowsChangingDuringCaptures)
{
    // One thread captures without pause while this one makes, moves, resizes and destroys windows
    // as fast as the server takes them, so that windows vanish between the requests of a capture.
    std::atomic<bool> stop = false;
    // Atomic, since the capturing thread writes them while this thread reads them.
    std::atomic<int> captures = 0, failures = 0;
    std::thread capturing([&] {
        while (!stop) {
            const ScreenGrabber::Result r = Platform::instance().capture().grab(QRect(0, 0, 1200, 900), {}, false);
            ++captures;
            if (r.image.isNull())
                ++failures;
        }
    });
    // A fixed seed makes each run repeat the same sequence of changes.
    std::mt19937 random(7);
    std::vector<xcb_window_t> windows;
    constexpr int kCaptures = 40;
    QDeadlineTimer deadline(60s); // only against a hang: the loop ends after kCaptures captures
    while (captures < kCaptures && !deadline.hasExpired()) {
        // x below 1000 and y below 700, sizes from 1 to 300; the +1 keeps each size above zero,
        // which X rejects.
        const QRect rect(static_cast<int>(random() % 1000), static_cast<int>(random() % 700),
                         static_cast<int>(random() % 300) + 1, static_cast<int>(random() % 300) + 1);
        switch (random() % 4) {
        case 0:
            // A random 24-bit background colour for the new window.
            windows.push_back(foreign.create(rect, random() & 0xffffff));
            break;
        case 1:
            if (!windows.empty())
                foreign.setGeometry(windows[random() % windows.size()], rect);
            break;
        case 2:
            if (!windows.empty())
                foreign.unmap(windows[random() % windows.size()]);
            break;
        default:
            if (!windows.empty()) {
                const size_t i = random() % windows.size();
                foreign.destroy(windows[i]);
                // Destroyed windows leave the list so no later step uses their ids.
                windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        }
        // Flushing without waiting lets requests race the captures; about one time in 16 a full
        // sync follows.
        xcb_flush(foreign.connection());
        if (random() % 16 == 0)
            foreign.sync();
    }
    stop = true;
    capturing.join();
    EXPECT_GE(captures.load(), kCaptures);
    // Every capture must succeed, whatever vanished in between.
    EXPECT_EQ(failures.load(), 0);

    for (const xcb_window_t window : windows)
        foreign.destroy(window);
    // After the storm a new window must be captured exactly: it covers (50, 50) to (149, 149) of
    // the grab, and the strip above it is bare root.
    const xcb_window_t last = foreign.create(QRect(300, 300, 100, 100), 0xff0000);
    foreign.sync();
    const QImage after = grab(QRect(250, 250, 200, 200));
    EXPECT_EQ(countOther(after, QRect(50, 50, 100, 100), kRed), 0);
    EXPECT_EQ(countOther(after, QRect(0, 0, 200, 50), kBlack), 0);
    foreign.destroy(last);
    foreign.sync();
}

TEST_F(Capture, ShowsTheWallpaperWhereNothingCovers)
{
    xcb_connection_t* c = foreign.connection();
    const xcb_pixmap_t wallpaper = xcb_generate_id(c);
    // A 64 by 64 pixmap at depth 24, filled blue.
    xcb_create_pixmap(c, 24, wallpaper, foreign.root(), 64, 64);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t blue = 0x0000ff;
    xcb_create_gc(c, gc, wallpaper, XCB_GC_FOREGROUND, &blue);
    const xcb_rectangle_t all{0, 0, 64, 64};
    xcb_poly_fill_rectangle(c, wallpaper, gc, 1, &all);
    const char name[] = "_XROOTPMAP_ID";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), free);
    ASSERT_TRUE(atom);
    // One 32-bit item: the pixmap id as the root's wallpaper.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, foreign.root(), atom->atom, XCB_ATOM_PIXMAP, 32, 1, &wallpaper);
    foreign.sync();

    // The area at (1700, 900) lies far past the 64 by 64 pixmap, so blue there means it was tiled.
    EXPECT_TRUE(isUniform(grab(QRect(1700, 900, 150, 150)), 0xff0000ff)) << "tiled across the root";
    // The wallpaper property, pixmap and GC go, and bare black must return.
    xcb_delete_property(c, foreign.root(), atom->atom);
    xcb_free_pixmap(c, wallpaper);
    xcb_free_gc(c, gc);
    foreign.sync();
    EXPECT_TRUE(isUniform(grab(QRect(1700, 900, 150, 150)), kBlack)) << "without one";
}

TEST_F(Capture, ReconnectsAfterLosingTheConnection)
{
    const xcb_window_t window = foreign.create(QRect(100, 100, 50, 50), 0xff0000);
    foreign.sync();
    // Read as it is, the screen shows the window once the compositor has drawn it.
    ASSERT_TRUE(waitUntil([] { return isUniform(grabRoot(QRect(100, 100, 50, 50)), kRed); }));
    // A grabber of its own, so breaking its connection leaves the platform's capture alone.
    X11ScreenGrabber grabber;
    // First reading the screen as it is, then, held, through the redirect.
    for (const bool held : {false, true}) {
        // A default Hold holds nothing, so the first pass runs unheld.
        const ScreenGrabber::Hold holding = held ? grabber.hold() : ScreenGrabber::Hold();
        ASSERT_TRUE(isUniform(grabber.grab(QRect(100, 100, 50, 50), {}, false).image, kRed)) << held;
        // The grab right after the break fails with an error; the one after it connects again and
        // succeeds.
        grabber.breakConnectionForTesting();
        const ScreenGrabber::Result broken = grabber.grab(QRect(100, 100, 50, 50), {}, false);
        EXPECT_TRUE(broken.image.isNull()) << held;
        EXPECT_FALSE(broken.error.isEmpty()) << held;
        EXPECT_TRUE(isUniform(grabber.grab(QRect(100, 100, 50, 50), {}, false).image, kRed))
            << "connected again " << held;
        // Reconnecting keeps the redirect only where a hold exists.
        EXPECT_EQ(grabber.isRedirecting(), held);
    }
    foreign.destroy(window);
    foreign.sync();
}

TEST_F(Capture, ReadsTheScreenAsItIsWhileNothingHolds)
{
    hold.release();
    SolidWindow red(QRect(200, 200, 500, 400), Qt::red);
    ASSERT_NO_FATAL_FAILURE(showAndWait(red, QPoint(450, 400), kRed));
    const QRect area(red.rootRect().topLeft() + QPoint(100, 100), QSize(200, 150));
    TintPanel tint(area, QColor(0, 0, 255, 128));
    tint.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tint));
    ASSERT_TRUE(waitUntil([&] { return grabRoot(area).pixel(10, 10) != kRed; })) << "the tint shows";

    const QImage asShown = grab(area.adjusted(-20, -20, 20, 20));
    // Unheld, the capture equals what the screen shows, tint blended in, once both are in the same
    // format.
    EXPECT_EQ(asShown, grabRoot(area.adjusted(-20, -20, 20, 20)).convertToFormat(asShown.format()));
    EXPECT_FALSE(Platform::instance().capture().isHeld());

    // Past the edge of the desktop the picture is black.
    const QImage edge = grab(QRect(1900, 1060, 40, 40));
    ASSERT_EQ(edge.size(), QSize(40, 40));
    EXPECT_EQ(countOther(edge, QRect(20, 0, 20, 40), kBlack), 0);
    EXPECT_EQ(countOther(edge, QRect(0, 20, 40, 20), kBlack), 0);

    // Leaving a window out without a hold still gives a picture.
    EXPECT_FALSE(grab(area, {xid(tint)}).isNull());
}

TEST_F(Capture, LetsGoOfTheRedirectAndTheSharedMemoryWhenTheLastHoldEnds)
{
    hold.release();
    // With a compositor the desktop stays redirected by it, so the last check runs only without
    // one.
    const bool compositor = Platform::instance().windows().hasCompositor();
    X11ScreenGrabber grabber;
    const int before = sharedSegments();
    ASSERT_GE(before, 0);
    EXPECT_FALSE(grabber.isRedirecting());
    ASSERT_FALSE(grabber.grab(QRect(0, 0, 1920, 1080), {}, false).image.isNull());
    // An unheld grab gives its shared memory back at once.
    EXPECT_EQ(sharedSegments(), before) << "a reading of the screen gives its memory back";
    {
        // Two holds: the redirect must last until both are gone.
        ScreenGrabber::Hold first = grabber.hold();
        ScreenGrabber::Hold second = grabber.hold();
        EXPECT_TRUE(grabber.isRedirecting());
        EXPECT_TRUE(desktopIsRedirected());
        ASSERT_FALSE(grabber.grab(QRect(0, 0, 1920, 1080), {}, false).image.isNull());
        EXPECT_GT(sharedSegments(), before) << "a session keeps its memory between captures";
        // Releasing one hold leaves the other, so the redirect stays.
        first.release();
        EXPECT_TRUE(grabber.isRedirecting()) << "one hold is left";
    }
    // The second hold ended with its scope, and with it the redirect and the memory.
    EXPECT_FALSE(grabber.isRedirecting());
    EXPECT_EQ(sharedSegments(), before);
    if (!compositor) {
        EXPECT_FALSE(desktopIsRedirected());
    }
}

TEST_F(Capture, PixelatesARegionLater)
{
    // Of another program: with excludingApp, every window of ours is left out.
    const xcb_window_t red = foreign.create(QRect(200, 200, 500, 400), 0xff0000);
    foreign.sync();
    const QRect area(250, 250, 140, 100);
    // The tint reaches 20 beyond the area on every side, so the area lies wholly under it.
    TintPanel tint(area.adjusted(-20, -20, 20, 20), QColor(0, 0, 255, 128));
    tint.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tint));
    ASSERT_TRUE(waitForPixelNot(area.center(), kRed)) << "the tint is on the screen";

    QImage result;
    bool delivered = false;
    // The service gets the area in global coordinates, the display's id, true to leave our windows
    // out, and a callback for the image.
    ScreenCapture::pixelatedRegionService()(Screens::toGlobal(QRectF(area)),
                                            Screens::displayID(QGuiApplication::primaryScreen()), true,
                                            [&](const QImage& image) {
                                                result = image;
                                                delivered = true;
                                            });
    // The callback has not run when the call returns.
    EXPECT_FALSE(delivered) << "handed over later";
    ASSERT_TRUE(waitUntil([&] { return delivered; }));
    // The image has the area's size; the area is all red, so pixelating it keeps it red.
    EXPECT_EQ(result.size(), QSize(140, 100));
    EXPECT_TRUE(isUniform(result, kRed)) << "the overlay is left out";
    foreign.destroy(red);
    foreign.sync();
}

TEST_F(NoCompositor, KeepsCapturingWhileACompositorComesAndGoes)
{
    ASSERT_FALSE(Platform::instance().windows().hasCompositor());
    SolidWindow red(QRect(200, 200, 500, 400), Qt::red);
    ASSERT_NO_FATAL_FAILURE(showAndWait(red, QPoint(450, 400), kRed));
    const QRect area(red.rootRect().topLeft() + QPoint(100, 100), QSize(200, 150));
    TintPanel tint(area, QColor(0, 0, 255, 128));
    tint.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tint));
    ASSERT_TRUE(waitForPixelNot(area.center(), kRed)) << "the tint is on the screen";
    // A probe for the wait: true once a capture shows the blend again.
    const auto blendedInCapture = [&] {
        const QImage with = grab(area);
        return !with.isNull() && near(with.pixel(10, 10), kBlend);
    };
    // Each check expects red with the tint left out and the blend with it included.
    const auto check = [&](const char* when) {
        EXPECT_TRUE(isUniform(grab(area, {xid(tint)}), kRed)) << when;
        const QImage with = grab(area);
        EXPECT_TRUE(!with.isNull() && near(with.pixel(10, 10), kBlend)) << when;
    };
    check("before a compositor");

    QProcess compositor;
    // A compositor started and stopped while the test runs; capture must keep working across both
    // changes.
    compositor.start(QStringLiteral("picom"),
                     {QStringLiteral("--backend"), QStringLiteral("xrender"), QStringLiteral("--no-vsync")});
    ASSERT_TRUE(compositor.waitForStarted());
    ASSERT_TRUE(waitUntil([] { return Platform::instance().windows().hasCompositor(); }, 5s));
    ASSERT_TRUE(waitUntil([&] { return blendedInCapture(); }, 5s)) << "the compositor has taken the windows over";
    check("with a compositor");

    compositor.terminate();
    ASSERT_TRUE(compositor.waitForFinished(5000));
    ASSERT_TRUE(waitUntil([] { return !Platform::instance().windows().hasCompositor(); }));
    red.resize(520, 420);
    ASSERT_TRUE(waitUntil([&] { return red.rootRect().size() == QSize(520, 420); })) << "the server resized it";
    // Without the compositor the blend must return in the capture within 5 s.
    ASSERT_TRUE(waitUntil([&] { return blendedInCapture(); }, 5s));
    check("after the compositor left");
}

TEST_F(Dual, ARegionAcrossTheSeamIsExact)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    // Red ends at x 1919 and green starts at 1920, the left edge of the second monitor.
    const xcb_window_t red = foreign.create(QRect(1800, 300, 120, 200), 0xff0000);
    const xcb_window_t green = foreign.create(QRect(1920, 300, 120, 200), 0x00ff00);
    foreign.sync();

    // The area runs from x 1850 to 1989, 70 pixels on each side of the seam.
    const QRect seam(1850, 350, 140, 100);
    const QImage image = grab(seam);
    ASSERT_EQ(image.size(), seam.size());
    EXPECT_EQ(countOther(image, QRect(0, 0, 70, 100), kRed), 0);
    EXPECT_EQ(countOther(image, QRect(70, 0, 70, 100), kGreen), 0);
    // Polled, since the screen may show the windows only once drawn.
    EXPECT_TRUE(waitUntil([&] { return grabRoot(seam).convertToFormat(image.format()) == image; }))
        << "what the screen shows, once the compositor has drawn it";

    QScreen* right = Screens::containing(QPointF(2500, 500));
    ASSERT_EQ(right->geometry().topLeft(), QPoint(1920, 0));
    const QImage display = ScreenCapture::captureDisplay(right, {});
    ASSERT_EQ(display.size(), QSize(1920, 1080));
    // Image x 10 is root x 1930, on green; x 130 is root x 2050, past green's right edge at 2039.
    EXPECT_EQ(display.pixel(10, 400), kGreen);
    EXPECT_EQ(display.pixel(130, 400), kBlack);
    foreign.destroy(red);
    foreign.destroy(green);
    foreign.sync();
}

} // namespace
} // namespace scrivio::e2e
