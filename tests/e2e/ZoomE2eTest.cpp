#include "E2eSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

// The zoom from outside: the pixels of the root window while XTEST moves the pointer and types.
namespace scrivio::e2e {
namespace {

const QColor kLight(0xE0, 0xE0, 0xE0);
const QColor kDark(0x30, 0x30, 0x30);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kGrey(0x80, 0x80, 0x80);
const QString kLensToast = QStringLiteral("toast: Magnifier  \u00B7  Ctrl+Alt + scroll to adjust");

// A window at an exact place, outside the window manager's hands (no frame moves it), that paints
// 10-pixel squares from its corner and counts the wheel events that reach it. It must not cover a
// whole display: our overlays stay below such a window, which is how screen lockers look.
class PatternWindow : public QWidget {
public:
    explicit PatternWindow(const QRect& geometry, bool checkered)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint), m_checkered(checkered)
    {
        setWindowTitle(QStringLiteral("zoom pattern"));
        setGeometry(geometry);
        show();
        m_exposed = QTest::qWaitForWindowExposed(this);
    }
    int wheels() const { return m_wheels; }
    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }
    bool exposed() const { return m_exposed; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!m_checkered) {
            p.fillRect(rect(), m_colour);
            return;
        }
        for (int y = 0; y < height(); y += 10)
            for (int x = 0; x < width(); x += 10)
                p.fillRect(x, y, 10, 10, ((x + y) / 10) % 2 ? kDark : kLight);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        ++m_wheels;
        event->accept();
    }

private:
    bool m_checkered;
    QColor m_colour = kGrey;
    int m_wheels = 0;
    bool m_exposed = false;
};

QColor checkerAt(QPoint p)
{
    return ((p.x() / 10 + p.y() / 10) % 2) ? kDark : kLight;
}

// The names of the process's threads.
QStringList threadsOf(qint64 pid)
{
    QStringList names;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names.append(QString::fromUtf8(comm.readAll()).trimmed());
    }
    return names;
}

class ZoomE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    }
    void url(const QStringList& words)
    {
        QStringList urls;
        for (const QString& word : words)
            urls.append(QStringLiteral("scrivio://") + word);
        ASSERT_EQ(app.runAgain(urls), 0);
    }
    std::optional<QRect> zoomWindow() { return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio zoom")); }
    // The lens's white border, 140 points right of its centre.
    static bool waitForLens(QPoint centre) { return waitForPixel(centre + QPoint(140, 0), Qt::white, 3s, 16); }
    // Every pixel of the ring between two radii round a centre, every 10 degrees.
    static bool ringIs(QPoint centre, double from, double to, const QColor& colour, int tolerance, QString* seen)
    {
        const QImage root =
            grabRoot(QRect(centre - QPoint(int(to) + 1, int(to) + 1), QSize(2 * int(to) + 3, 2 * int(to) + 3)));
        const QPoint origin = centre - QPoint(int(to) + 1, int(to) + 1);
        for (double r = from; r <= to; r += 4) {
            for (int degrees = 0; degrees < 360; degrees += 10) {
                const double a = degrees * M_PI / 180;
                const QPoint p = centre + QPoint(int(std::lround(r * std::cos(a))), int(std::lround(r * std::sin(a))));
                const QRgb pixel = root.pixel(p - origin);
                if (!isNear(pixel, colour, tolerance)) {
                    *seen = QStringLiteral("%1,%2: #%3")
                                .arg(p.x())
                                .arg(p.y())
                                .arg(pixel & 0xFFFFFF, 6, 16, QLatin1Char('0'));
                    return false;
                }
            }
        }
        return true;
    }

    App app;
};

TEST_F(ZoomE2eTest, TheLensDoublesACheckerboardAndCtrlAltFSwitchesInPlaceThenStops)
{
    PatternWindow pattern({0, 0, 1920, 1079}, true);
    moveMouse({500, 400});
    typeKeys(QStringLiteral("ctrl+alt+z"));
    ASSERT_TRUE(app.waitForLog(kLensToast));
    const QPoint pointer(500, 400);
    ASSERT_TRUE(waitForLens(pointer)) << std::hex << rootPixel(pointer + QPoint(140, 0));
    // A source square's centre shows twice as far from the pointer as it lies (where the desktop
    // itself has the other colour).
    const QPoint source(455, 365);
    const QPoint shown = pointer + 2 * (source - pointer);
    ASSERT_NE(checkerAt(source), checkerAt(shown));
    EXPECT_TRUE(waitForPixel(shown, checkerAt(source), 3s, 8)) << std::hex << rootPixel(shown);
    const std::optional<QRect> lens = zoomWindow();
    ASSERT_TRUE(lens.has_value());
    EXPECT_EQ(*lens, QRect(0, 0, 1920, 1080)) << "the window covers the display; the lens is drawn in it";

    // Runs of one colour along a row through the lens are 20 pixels long: 10-pixel squares at 2x.
    const QImage row = grabRoot(QRect(pointer.x() - 120, pointer.y() + 5, 240, 1));
    QList<int> runs;
    int length = 1;
    // Filtering mixes the two colours at each edge: a pixel counts as the one it is nearer to.
    const auto isLight = [&](int x) { return qGray(row.pixel(x, 0)) > (kLight.lightness() + kDark.lightness()) / 2; };
    for (int x = 1; x < row.width(); ++x) {
        if (isLight(x) == isLight(x - 1)) {
            ++length;
            continue;
        }
        runs.append(length);
        length = 1;
    }
    ASSERT_GE(runs.size(), 8);
    // The first run starts anywhere.
    for (qsizetype i = 1; i < runs.size(); ++i)
        EXPECT_NEAR(runs[i], 20, 1) << "run " << i;

    typeKeys(QStringLiteral("ctrl+alt+f"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toast: Full-screen zoom")));
    EXPECT_FALSE(app.hasLogged(QStringLiteral("toast: Zoom off"))) << "switched, not restarted";
    // Full screen at 2x keeps the pointer's point in place and doubles distances from it everywhere.
    const QPoint farSource(305, 255);
    const QPoint farShown = pointer + 2 * (farSource - pointer);
    ASSERT_NE(checkerAt(farSource), checkerAt(farShown));
    EXPECT_TRUE(waitForPixel(farShown, checkerAt(farSource), 3s, 8)) << std::hex << rootPixel(farShown);
    EXPECT_EQ(zoomWindow(), lens) << "the same window";

    typeKeys(QStringLiteral("ctrl+alt+f"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toast: Zoom off")));
    EXPECT_TRUE(waitUntil([&] { return !zoomWindow(); }));
    EXPECT_TRUE(waitForPixel(farShown, checkerAt(farShown), 3s, 8)) << "the desktop as it is";
}

TEST_F(ZoomE2eTest, TheLensNeverShowsItself)
{
    const auto red = showColourWindow({0, 0, 1920, 1080}, kRed);
    moveMouse({900, 500});
    url({QStringLiteral("zoom")});
    // The border is white: the lens is up once the ring shows.
    ASSERT_TRUE(waitForLens({900, 500})) << std::hex << rootPixel({1040, 500});
    QString seen;
    EXPECT_TRUE(ringIs({900, 500}, 0, 128, kRed, 10, &seen)) << "no ring of the lens inside it: " << seen.toStdString();

    // Moving drags the lens over what it showed; it still shows only the red under it.
    for (int x = 900; x <= 1000; x += 20)
        moveMouse({x, 500});
    ASSERT_TRUE(waitForLens({1000, 500}));
    EXPECT_TRUE(ringIs({1000, 500}, 0, 128, kRed, 10, &seen)) << seen.toStdString();
}

TEST_F(ZoomE2eTest, TheLensFollowsWhatChangesUnderItAndRestsWhenNothingDoes)
{
    PatternWindow window({0, 0, 1920, 1079}, false);
    moveMouse({700, 500});
    url({QStringLiteral("zoom")});
    ASSERT_TRUE(waitForLens({700, 500}));
    const QPoint inside(760, 500);
    ASSERT_TRUE(waitForPixel(inside, kGrey, 3s, 8));
    // The window under the lens repaints: the server reports it, and the lens captures again.
    for (const QColor& colour : {QColor(0x20, 0x40, 0xE0), QColor(0x20, 0xC0, 0x40), kGrey}) {
        window.setColour(colour);
        EXPECT_TRUE(waitForPixel(inside, colour, 3s, 8)) << colour.name().toStdString();
    }

    // Once the toast has gone, a still screen and a still pointer wake none of the program's threads.
    ASSERT_TRUE(waitUntil([&] { return !visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toast")); }, 5s));
    spin(300ms);
    const qint64 before = wakeUpsOf(app.pid(), true);
    spin(3000ms);
    const qint64 after = wakeUpsOf(app.pid(), true);
    EXPECT_LE(after - before, 6) << "at most two wake-ups a second over three seconds";
    EXPECT_TRUE(isNear(rootPixel(inside), kGrey, 8)) << "and the lens is still up";
}

TEST_F(ZoomE2eTest, FiveCtrlAltScrollsUpStoreThreeAndAQuarterAndReachTheWindowUnderThePointer)
{
    PatternWindow target({300, 200, 800, 600}, false);
    moveMouse({700, 500});
    url({QStringLiteral("zoom")});
    ASSERT_TRUE(app.waitForLog(kLensToast));
    ASSERT_TRUE(waitForLens({700, 500}));

    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("alt")});
    for (int i = 0; i < 5; ++i)
        xdotool({QStringLiteral("click"), QStringLiteral("4")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt"), QStringLiteral("ctrl")});

    const QString settings = app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf");
    EXPECT_TRUE(waitUntil(
        [&] { return QSettings(settings, QSettings::IniFormat).value(QStringLiteral("zmLevel")).toDouble() == 3.25; },
        5s))
        << QSettings(settings, QSettings::IniFormat).value(QStringLiteral("zmLevel")).toString().toStdString();
    EXPECT_TRUE(waitUntil([&] { return target.wheels() == 5; })) << target.wheels() << " wheel events reached it";
}

TEST_F(ZoomE2eTest, TheLensShowsTheDesktopUnderTheHighlightNotTheHighlight)
{
    app.stop();
    {
        QSettings settings(app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("hlGlow"), false);
    }
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    PatternWindow grey({0, 0, 1920, 1079}, false);
    moveMouse({800, 500});
    url({QStringLiteral("highlight")});
    // The highlight's yellow at the pointer, over the grey.
    ASSERT_TRUE(waitUntil([] {
        const QRgb p = rootPixel({800, 500});
        return qRed(p) > kGrey.red() + 20 && qBlue(p) < kGrey.blue() - 20;
    }));
    url({QStringLiteral("zoom")});
    ASSERT_TRUE(waitForLens({800, 500}));
    // The highlight is 60 points across: at 2x it would cover the lens out to 56 points from the
    // pointer. Beyond its own 32 points on the screen, the lens shows the grey.
    QString seen;
    EXPECT_TRUE(ringIs({800, 500}, 38, 52, kGrey, 6, &seen)) << seen.toStdString();
    EXPECT_TRUE(ringIs({800, 500}, 60, 128, kGrey, 6, &seen)) << seen.toStdString();
}

TEST_F(ZoomE2eTest, AStopWhileTheStartIsPendingLeavesNoThreadAndNoWindow)
{
    moveMouse({800, 500});
    // One delivery: the second URL stops the zoom in the same turn of the event loop as the start.
    url({QStringLiteral("zoom"), QStringLiteral("zoom")});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("toast: Zoom off")));
    // A later URL's line: by then the start's own task has had its turn.
    url({QStringLiteral("bogus")});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("unknown url action: bogus")));
    EXPECT_FALSE(threadsOf(app.pid()).contains(QStringLiteral("scrivio-zoom")))
        << threadsOf(app.pid()).join(u' ').toStdString();
    EXPECT_FALSE(zoomWindow().has_value());

    // The same after a zoom that ran.
    url({QStringLiteral("zoom")});
    ASSERT_TRUE(waitUntil([&] { return threadsOf(app.pid()).contains(QStringLiteral("scrivio-zoom")); }));
    url({QStringLiteral("zoom")});
    EXPECT_TRUE(waitUntil([&] { return !threadsOf(app.pid()).contains(QStringLiteral("scrivio-zoom")); }));
    EXPECT_TRUE(waitUntil([&] { return !zoomWindow(); }));
}

// Without a compositor (run by the no-compositor session).
using NoCompositorZoomE2eTest = ZoomE2eTest;

TEST_F(NoCompositorZoomE2eTest, TheLensIsShapedAndFullScreenIsOpaque)
{
    PatternWindow pattern({0, 0, 1920, 1079}, true);
    moveMouse({500, 400});
    url({QStringLiteral("zoom")});
    const QPoint pointer(500, 400);
    const QPoint source(455, 365);
    ASSERT_TRUE(waitForLens(pointer));
    ASSERT_TRUE(waitForPixel(pointer + 2 * (source - pointer), checkerAt(source), 3s, 8));
    EXPECT_TRUE(app.hasLogged(QStringLiteral("no compositing manager: the lens is shaped")));
    // Outside the lens the desktop shows as it is, neither black nor dimmed.
    for (const QPoint outside : {QPoint(100, 100), QPoint(1500, 900), QPoint(500 + 160, 400)})
        EXPECT_TRUE(isNear(rootPixel(outside), checkerAt(outside), 8)) << outside.x() << "," << outside.y();

    url({QStringLiteral("zoomFullScreen")});
    const QPoint farSource(305, 255);
    const QPoint farShown = pointer + 2 * (farSource - pointer);
    EXPECT_TRUE(waitForPixel(farShown, checkerAt(farSource), 3s, 8)) << std::hex << rootPixel(farShown);
}

// On two monitors side by side (run by the dual session).
using DualZoomE2eTest = ZoomE2eTest;

TEST_F(DualZoomE2eTest, MovingToTheOtherMonitorRestartsTheZoomThere)
{
    PatternWindow pattern({0, 0, 3840, 1079}, true);
    moveMouse({500, 400});
    url({QStringLiteral("zoom")});
    ASSERT_TRUE(app.waitForLog(kLensToast));
    ASSERT_TRUE(waitUntil([&] { return zoomWindow() == QRect(0, 0, 1920, 1080); }));

    moveMouse({1920 + 500, 400});
    EXPECT_TRUE(waitUntil([&] { return zoomWindow() == QRect(1920, 0, 1920, 1080); })) << "on the right monitor";
    EXPECT_TRUE(waitUntil([&] { return app.log().filter(kLensToast).size() == 2; })) << "the start toast again";
    EXPECT_FALSE(app.hasLogged(QStringLiteral("toast: Zoom off")));
    const QPoint pointer(1920 + 500, 400);
    const QPoint source(1920 + 455, 365);
    EXPECT_TRUE(waitForLens(pointer));
    EXPECT_TRUE(waitForPixel(pointer + 2 * (source - pointer), checkerAt(source), 3s, 8));
}

} // namespace
} // namespace scrivio::e2e
