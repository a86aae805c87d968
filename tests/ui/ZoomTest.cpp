/*
 * Tests the zoom on two offscreen displays side by side, and the capture thread beneath it.
 * ZoomTest drives a ZoomController through toggle, stop, scroll and pointer motion, then checks
 * the controller's state, the toast it leaves, the overlay window and the capture requests the
 * fake grabber records. Every start raises the controller's generation, and frames tagged with an
 * older generation must never show. FrameCaptureTest runs FrameCapture alone against a
 * FakeScreenGrabber and counts grabs to pin down when the thread captures. LogCapture lets tests
 * read the log lines the program writes.
 */
#include "core/Screens.h"
#include "core/settings/Prefs.h"
#include "platform/fake/FakePlatform.h"
#include "support/FakePlatformFixture.h"
#include "support/QuietOffscreen.h"
#include "support/TestSupport.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/Toast.h"
#include "ui/toast/ToastView.h"
#include "ui/zoom/FrameCapture.h"
#include "ui/zoom/FrameReceiver.h"
#include "ui/zoom/ZoomController.h"
#include "ui/zoom/ZoomSession.h"
#include "ui/zoom/ZoomView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

namespace scrivio {
namespace {

// The modifier mask the scroll tests treat as Ctrl and Alt held together; the rows below show that
// each bit alone does not count.
constexpr quint32 kCtrlAlt = 0x1000 | 0x0800;
const QColor kLight(0xE0, 0xE0, 0xE0);
const QColor kDark(0x20, 0x20, 0x20);

// The whole virtual desktop (two displays side by side) as a checkerboard of 10-pixel squares.
QImage checkerboard()
{
    // Two 1920 by 1080 displays side by side, so x from 1920 upward falls on the second display,
    // as the display-change tests rely on.
    QImage desktop(3840, 1080, QImage::Format_RGB32);
    QPainter p(&desktop);
    // Both x and y are multiples of 10, so (x + y) / 10 is x/10 + y/10: the square at (0, 0) is
    // light and the one at (10, 0) is dark, alternating like a chessboard.
    for (int y = 0; y < desktop.height(); y += 10)
        for (int x = 0; x < desktop.width(); x += 10)
            p.fillRect(x, y, 10, 10, ((x + y) / 10) % 2 ? kDark : kLight);
    return desktop;
}

// The log lines written while it lives (the program mirrors them to standard output when asked).
class LogCapture {
public:
    // Setting the variable and starting gtest's stdout capture together means any log line written
    // while the object lives is in the captured text.
    LogCapture()
    {
        qputenv("QUELVIX_STDOUT", "");
        testing::internal::CaptureStdout();
    }
    // The capture has to be ended even when text() was never called, or the next capture would
    // start while this one is still open; the guard stops it being ended twice.
    ~LogCapture()
    {
        if (!m_taken)
            testing::internal::GetCapturedStdout();
        qunsetenv("QUELVIX_STDOUT");
    }
    // Ends the capture, so call it once, after the code under test has logged.
    QString text()
    {
        m_taken = true;
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    }

private:
    bool m_taken = false;
};

// The zoom on two offscreen displays side by side (two-screens.json), with the fake platform's
// pointer, input and capture, and a clock the test moves.
class ZoomTest : public test::FakePlatformFixture {
protected:
    void SetUp() override
    {
        // The desktop is installed before the controller exists, so the first capture of every
        // test already sees the checkerboard.
        FakePlatformFixture::SetUp();
        Toast::resetForTesting();
        fake->fakeCapture().setDesktop(checkerboard());
        controller = std::make_unique<ZoomController>(clock);
    }
    void TearDown() override
    {
        // The controller goes first, while the fake platform it was built on is still in place.
        controller.reset();
        Toast::resetForTesting();
        FakePlatformFixture::TearDown();
    }

    // Empty when the toast is hidden, so a test can tell that no toast is on screen.
    static QString toastText()
    {
        const ToastView* view = Toast::panel() ? Toast::panel()->findChild<ToastView*>() : nullptr;
        return view && Toast::panel()->isVisible() ? view->text() : QString();
    }
    // Unlike toastText, this ignores visibility, so a symbol can still be read after the toast has
    // hidden.
    static QString toastSymbol()
    {
        const ToastView* view = Toast::panel() ? Toast::panel()->findChild<ToastView*>() : nullptr;
        return view ? view->symbol() : QString();
    }
    // Null whenever no session is running, so tests that call view() after a stop must check the
    // session first.
    ZoomView* view() const { return controller->session() ? controller->session()->view() : nullptr; }
    // The lens shows a frame: the capture ran and the view took it.
    bool waitForContents() const
    {
        // Capture runs on its own thread, so the test polls the event loop until the view reports
        // a frame or five seconds pass.
        return QTest::qWaitFor([&] { return view() && view()->hasContents(); }, 5000);
    }
    // The view's pixel at a point of its widget (y down).
    QRgb pixel(QPoint at) const { return view()->grab(QRect(at, QSize(1, 1))).toImage().pixel(0, 0); }
    // The motion event carries no position; the pointer is set on the fake windows first, so the
    // controller sees the new spot when the event arrives. The clock moves 0.05 ahead before each
    // move.
    void move(QPointF to)
    {
        clock.advance(0.05);
        fake->fakeWindows().setPointer(to);
        InputEvent event;
        event.type = InputEvent::Type::motion;
        fake->fakeInput().inject(event);
    }
    void scroll(double steps, quint32 modifiers)
    {
        InputEvent event;
        event.type = InputEvent::Type::scroll;
        event.scrollSteps = steps;
        event.modifiers = modifiers;
        fake->fakeInput().inject(event);
    }

    test::ManualClock clock;
    test::QuietOffscreen quiet;
    std::unique_ptr<ZoomController> controller;
};

TEST_F(ZoomTest, TheLensMagnifiesTwiceAroundThePointerFromASmallCapture)
{
    // false asks for the magnifier lens; true, as used below, asks for full-screen zoom.
    controller->toggle(false);
    ASSERT_TRUE(controller->isActive());
    EXPECT_EQ(toastText(), QStringLiteral("Magnifier  \u00B7  Ctrl+Alt + scroll to adjust"));
    EXPECT_EQ(toastSymbol(), QStringLiteral("plus.magnifyingglass"));
    ASSERT_TRUE(waitForContents());
    EXPECT_TRUE(controller->isRunning());

    const auto* panel = static_cast<const OverlayPanel*>(view()->window());
    EXPECT_EQ(panel->level(), Level::zoom);
    EXPECT_TRUE(panel->isClickThrough());
    EXPECT_EQ(panel->geometry(), QGuiApplication::screens().at(0)->geometry());
    // The pointer starts at (500, 580), so 500 − 140 = 360 and 580 − 140 = 440.
    EXPECT_EQ(view()->lensRect(), QRectF(360, 440, 280, 280)) << "280 points centred on the pointer";

    const QList<FakeScreenGrabber::Request> requests = fake->fakeCapture().requests();
    ASSERT_FALSE(requests.isEmpty());
    // The lens's source (140 pixels round the pointer) and half of it again on every side.
    EXPECT_EQ(requests.first().rect, QRect(360, 440, 280, 280));
    // The grabber is told to leave out the overlay window's own id.
    EXPECT_TRUE(requests.first().excluding.contains(panel->winId())) << "the lens is never in its own frames";
    EXPECT_TRUE(requests.first().held);

    // Squares of the desktop's 10 pixels come out 20 pixels wide, each in its place: the pointer's
    // pixel stays where it is and every other moves twice as far from it.
    const QPoint pointer(500, 580);
    // The source (445, 565) lies 55 to the left of and 15 above the pointer, so it is shown at
    // (500 − 110, 580 − 30) = (390, 550); (535, 615) is shown at (570, 650). All four land inside
    // the 280-point lens.
    for (const QPoint source : {QPoint(445, 565), QPoint(455, 565), QPoint(505, 585), QPoint(535, 615)}) {
        const QPoint shown = pointer + 2 * (source - pointer);
        const QColor expected = checkerboard().pixelColor(source);
        EXPECT_EQ(QColor(pixel(shown)), expected) << source.x() << "," << source.y();
    }
}

TEST_F(ZoomTest, TogglingTheOtherModeSwitchesInPlaceAndTheSameModeStops)
{
    controller->toggle(false);
    ASSERT_TRUE(waitForContents());
    ZoomSession* session = controller->session();
    // Switching modes must keep this number; only a fresh start raises it.
    const quint64 generation = controller->generation();

    controller->toggle(true);
    EXPECT_TRUE(controller->isActive());
    EXPECT_TRUE(controller->isFullScreen());
    EXPECT_EQ(controller->session(), session) << "the same window and capture";
    EXPECT_EQ(controller->generation(), generation) << "no new start";
    EXPECT_TRUE(view()->isFullScreen());
    EXPECT_EQ(toastText(), QStringLiteral("Full-screen zoom"));
    // The visible part of the display, plus a strip, in one capture.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return fake->fakeCapture().requests().last().rect.contains(QRect(250, 290, 960, 540)); }, 5000));

    controller->toggle(false);
    EXPECT_FALSE(controller->isFullScreen());
    EXPECT_EQ(toastText(), QStringLiteral("Magnifier"));

    // Toggling the mode that is already on stops the zoom instead of switching.
    controller->toggle(false);
    EXPECT_FALSE(controller->isActive());
    EXPECT_EQ(controller->session(), nullptr);
    EXPECT_EQ(toastText(), QStringLiteral("Zoom off"));
    EXPECT_EQ(toastSymbol(), QStringLiteral("minus.magnifyingglass"));
}

TEST_F(ZoomTest, AStopBeforeTheStartGoesOnLeavesNothingRunning)
{
    controller->toggle(false);
    // The second toggle comes before the first start has run, so the pending start must see it is
    // out of date and do nothing.
    controller->toggle(false);
    EXPECT_FALSE(controller->isActive());
    QApplication::processEvents();
    // Objects deleted with deleteLater are only gone once deferred deletes are delivered, so this
    // makes the checks below see the state after cleanup.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller->session(), nullptr);
    EXPECT_FALSE(fake->fakeCapture().isWatched()) << "no capture thread";
    EXPECT_TRUE(fake->fakeCapture().requests().isEmpty());
    // The toast holds the capture as well, so it is reset before checking that nothing holds it.
    Toast::resetForTesting();
    EXPECT_FALSE(fake->fakeCapture().isHeld()) << "the toast aside, nothing holds the capture";
}

TEST_F(ZoomTest, AStaleStartAndItsFramesInstallNothing)
{
    // Started, stopped and started again before the first start's task ran.
    controller->toggle(false);
    const quint64 first = controller->generation();
    controller->stop(true);
    controller->toggle(true);
    const quint64 second = controller->generation();
    // stop and the next start each raise the generation, so the two starts differ by more than
    // one.
    EXPECT_GT(second, first + 1);
    // A frame of the first start turns up late.
    QImage stale(3840, 1080, QImage::Format_RGB32);
    stale.fill(Qt::red);
    // The stale frame fills the whole desktop in red, so if it were ever installed the pixel check
    // below would catch it.
    controller->receiver().store({stale, QRect(0, 0, 3840, 1080), first});
    // tick() is where the controller takes a stored frame into the view; this frame carries the
    // first generation and must be dropped.
    controller->tick();
    EXPECT_FALSE(view()->hasContents()) << "a frame of an earlier start never shows";

    ASSERT_TRUE(waitForContents());
    EXPECT_EQ(controller->receiver().latest()->generation, second);
    EXPECT_TRUE(view()->isFullScreen());
    EXPECT_NE(QColor(pixel({500, 500})), QColor(Qt::red));
}

TEST_F(ZoomTest, FiveScrollsUpWithCtrlAltFromTwoStoreThreeAndAQuarter)
{
    // Each Ctrl+Alt step up adds 0.25: five steps from 2.0 give 2.0 + 5 × 0.25 = 3.25.
    Prefs::setDouble(Pref::zmLevel, 2.0);
    controller->toggle(false);
    for (int i = 0; i < 5; ++i)
        scroll(1, kCtrlAlt);
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::zmLevel), 3.25);

    const struct {
        const char* what;
        double steps;
        quint32 modifiers;
        double expected;
    } rows[] = {
        {"Ctrl alone", 1, 0x1000, 3.25},   {"Alt alone", 1, 0x0800, 3.25},
        {"no modifier", -1, 0, 3.25},      {"Shift as well counts", 1, kCtrlAlt | 0x0200, 3.5},
        {"down", -1, kCtrlAlt, 3.25},      {"a partial step counts whole", 0.2, kCtrlAlt, 3.5},
        {"no movement", 0, kCtrlAlt, 3.5},
    };
    // The rows run in order and each expects the level the previous one left: Shift does not
    // cancel the step, a down step from 3.5 gives 3.25, a step of 0.2 still adds a whole 0.25, and
    // a step of 0 changes nothing.
    for (const auto& row : rows) {
        scroll(row.steps, row.modifiers);
        EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::zmLevel), row.expected) << row.what;
    }

    // Forty steps would reach far past 8, so the level stops at the highest; forty down steps stop
    // at the lowest the wheel allows, 1.25.
    for (int i = 0; i < 40; ++i)
        scroll(1, kCtrlAlt);
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::zmLevel), 8);
    for (int i = 0; i < 40; ++i)
        scroll(-1, kCtrlAlt);
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::zmLevel), 1.25);

    // Zoom is off here, so the next scroll reaches the controller while nothing is running.
    controller->toggle(false);
    scroll(1, kCtrlAlt);
    EXPECT_DOUBLE_EQ(Prefs::doubleFor(Pref::zmLevel), 1.25) << "the wheel is ours only while zooming";
}

TEST_F(ZoomTest, LeavingTheDisplayRestartsOnTheOtherOneWithTheStartToast)
{
    controller->toggle(true);
    ASSERT_TRUE(waitForContents());
    Toast::resetForTesting();
    const quint64 generation = controller->generation();

    // x = 2420 lies on the second display, which starts at 1920.
    move({2420, 500});
    ASSERT_TRUE(controller->isActive());
    EXPECT_TRUE(controller->isFullScreen()) << "in the same mode";
    EXPECT_GT(controller->generation(), generation);
    EXPECT_EQ(controller->session()->displayID(), Screens::displayID(QGuiApplication::screens().at(1)));
    EXPECT_EQ(toastText(), QStringLiteral("Full-screen zoom  \u00B7  Ctrl+Alt + scroll"));
    EXPECT_TRUE(fake->fakeCapture().isHeld());
    ASSERT_TRUE(waitForContents());
    EXPECT_GE(fake->fakeCapture().requests().last().rect.x(), 1920) << "frames of the other display";
    // Only one hold in the whole test means the restart moved to the other display without letting
    // the capture go.
    EXPECT_EQ(fake->fakeCapture().timesHeld(), 1) << "the capture was held across the restart";
}

TEST_F(ZoomTest, ADisplayChangeRestartsWithoutZoomOff)
{
    controller->toggle(false);
    Toast::resetForTesting();
    const quint64 generation = controller->generation();
    // The restart shows the start toast again, not the zoom-off toast, and keeps the magnifier
    // mode.
    controller->screensChanged();
    EXPECT_TRUE(controller->isActive());
    EXPECT_FALSE(controller->isFullScreen());
    EXPECT_GT(controller->generation(), generation);
    EXPECT_EQ(toastText(), QStringLiteral("Magnifier  \u00B7  Ctrl+Alt + scroll to adjust"));

    controller->stop(true);
    Toast::resetForTesting();
    // After a stop, a display change must not start anything or show any toast.
    controller->screensChanged();
    EXPECT_FALSE(controller->isActive()) << "nothing to restart";
    EXPECT_EQ(toastText(), QString());
}

TEST_F(ZoomTest, WithoutCaptureNoWindowAndAWarningSaysWhatIsMissing)
{
    fake->fakeCapture().setAvailable(false);
    controller->toggle(false);
    EXPECT_FALSE(controller->isActive());
    EXPECT_EQ(controller->session(), nullptr);
    EXPECT_EQ(toastSymbol(), Toast::warningSymbol);
    // The warning names what capture lacks; the test only checks that it mentions Composite.
    EXPECT_TRUE(toastText().contains(QStringLiteral("Composite"))) << toastText().toStdString();
    EXPECT_FALSE(fake->fakeCapture().isWatched());

    fake->fakeCapture().setAvailable(true);
    // Capture is available but cannot leave windows out, so the lens would appear in its own
    // frames and the start is refused.
    fake->fakeCapture().setCanLeaveWindowsOut(false);
    controller->toggle(true);
    EXPECT_FALSE(controller->isActive()) << "a capture that shows the lens itself is no use";
}

TEST_F(ZoomTest, AFirstCaptureThatFailsStopsSilentlyWithALogLine)
{
    // Set before the toggle, so the very first grab fails.
    fake->fakeCapture().setFailure(QStringLiteral("the server went away"));
    fake->fakeCapture().setAvailable(true);
    LogCapture log;
    controller->toggle(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isActive(); }, 5000));
    const QString lines = log.text();
    EXPECT_TRUE(lines.contains(QStringLiteral("zoom start error: the server went away"))) << lines.toStdString();
    // The start toast shown before the failure is the only toast: the failure itself shows none.
    EXPECT_EQ(toastText(), QStringLiteral("Magnifier  \u00B7  Ctrl+Alt + scroll to adjust")) << "no other toast";
    // The failed session is torn down through deferred deletion, so those deletes are delivered
    // before checking that the capture was released.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Toast::resetForTesting();
    EXPECT_FALSE(fake->fakeCapture().isHeld());
}

TEST_F(ZoomTest, LaterFailuresInARowStopTheZoomWithALogLine)
{
    controller->toggle(false);
    ASSERT_TRUE(waitForContents());
    LogCapture log;
    fake->fakeCapture().setFailure(QStringLiteral("lost the connection"));
    // A change inside the lens's frame makes the thread grab again, and each grab fails until the
    // thread gives up after kFailuresBeforeStop failures in a row.
    fake->fakeCapture().reportChange(QRect(400, 500, 10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isActive(); }, 5000));
    const QString lines = log.text();
    EXPECT_TRUE(lines.contains(QStringLiteral("zoom stream stopped: lost the connection"))) << lines.toStdString();
    EXPECT_GE(fake->fakeCapture().requests().size(), FrameCapture::kFailuresBeforeStop);
}

TEST_F(ZoomTest, AStoredLevelBelowTheLowestIsUsedAsTheLowest)
{
    Prefs::setDouble(Pref::zmLevel, 0.5);
    controller->toggle(false);
    ASSERT_TRUE(waitForContents());
    // 280 / 1.1 = 254.5 points, out to whole pixels, and half of that again on each side.
    const QRect first = fake->fakeCapture().requests().first().rect;
    // 256 source pixels plus 128 on each side give 512 on each side.
    EXPECT_EQ(first.size(), QSize(256 + 2 * 128, 256 + 2 * 128));
}

// The capture thread alone: when it captures, and when it does not.
class FrameCaptureTest : public ::testing::Test {
protected:
    // Each test builds its own FrameCapture from the grabber and receiver members below.
    void SetUp() override { grabber.setDesktop(checkerboard()); }

    int grabs() const { return static_cast<int>(grabber.requests().size()); }
    bool waitForGrabs(int count) const
    {
        return QTest::qWaitFor([&] { return grabs() >= count; }, 5000);
    }
    // The thread looked at the screen again.
    bool waitForLook(const FrameCapture& capture, int after) const
    {
        return QTest::qWaitFor([&] { return capture.looks() > after; }, 5000);
    }

    FakeScreenGrabber grabber;
    FrameReceiver receiver;
};

TEST_F(FrameCaptureTest, CapturesOnlyWhenTheViewNeedsMoreOrTheScreenChangedWhereItLooks)
{
    // The hold stays for the whole test, as the controller's sessions keep one while they capture.
    const ScreenGrabber::Hold hold = grabber.hold();
    const quint64 zoomWindow = 77;
    // Generation 1, and the window 77 is to be left out of frames; the last argument is empty.
    FrameCapture capture(grabber, receiver, 1, {zoomWindow}, {});
    // The first rect is what the view shows and the second, with margin, is what gets grabbed.
    capture.want(QRect(430, 510, 140, 140), QRect(360, 440, 280, 280));
    ASSERT_TRUE(waitForGrabs(1));
    EXPECT_EQ(grabber.requests().first().rect, QRect(360, 440, 280, 280));
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.latest().has_value(); }, 5000));
    EXPECT_EQ(receiver.latest()->generation, 1u);

    const struct {
        const char* what;
        std::function<void()> act;
        int newGrabs;
    } rows[] = {
        {"a change outside the last frame", [&] { grabber.reportChange(QRect(1000, 100, 50, 50)); }, 0},
        {"a change of a window left out", [&] { grabber.reportChange(QRect(450, 500, 50, 50), zoomWindow); }, 0},
        {"the view moving inside the last frame",
         [&] { capture.want(QRect(450, 530, 140, 140), QRect(380, 460, 280, 280)); }, 0},
        {"a change inside the last frame", [&] { grabber.reportChange(QRect(630, 710, 5, 5)); }, 1},
        {"a change of no window in particular", [&] { grabber.reportChange(QRect(0, 0, 3840, 1080)); }, 1},
        {"the view moving out of the last frame",
         [&] { capture.want(QRect(700, 510, 140, 140), QRect(630, 440, 280, 280)); }, 1},
    };
    // Each row must cause exactly newGrabs captures: the view moving from (430, 510) to (450, 530)
    // stays inside the last frame (360..640 by 440..720), whereas (700, 510) goes past 640; the
    // change at (630, 710) falls inside that frame, whereas (1000, 100) does not.
    for (const auto& row : rows) {
        const int before = grabs();
        row.act();
        ASSERT_TRUE(waitForGrabs(before + row.newGrabs)) << row.what;
        // The sign that the thread has dealt with it: a later change outside the frame, looked at twice
        // (after any change the thread looks once more at the next frame). Whatever the act made it
        // capture was captured before the second look.
        const int looks = capture.looks();
        // A 1-pixel change at (3000, 1000), far outside any frame asked for, so it makes the
        // thread look without making it grab.
        grabber.reportChange(QRect(3000, 1000, 1, 1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return capture.looks() >= looks + 2; }, 5000)) << row.what;
        EXPECT_EQ(grabs(), before + row.newGrabs) << row.what;
    }
}

TEST_F(FrameCaptureTest, NoMoreThanSixtyCapturesASecond)
{
    // The same hold as in the test above, so the thread captures as it would in a session.
    const ScreenGrabber::Hold hold = grabber.hold();
    FrameCapture capture(grabber, receiver, 1, {}, {});
    capture.want(QRect(0, 0, 100, 100), QRect(0, 0, 200, 200));
    ASSERT_TRUE(waitForGrabs(1));
    QElapsedTimer elapsed;
    elapsed.start();
    // The screen changes all the time.
    while (elapsed.elapsed() < 500) {
        grabber.reportChange(QRect(0, 0, 10, 10));
        QTest::qWait(1);
    }
    const int count = grabs();
    // Over 500 ms at 60 captures a second, about 30 captures fit, plus one at the edge of the
    // window, plus the first one before the timer started.
    EXPECT_LE(count, 1 + 31) << "at most one capture per 1/60 s";
    EXPECT_GE(count, 5) << "it keeps capturing while the screen changes";
}

TEST_F(FrameCaptureTest, EndsItsThreadAndItsWatchWhenDestroyed)
{
    {
        FrameCapture capture(grabber, receiver, 1, {}, {});
        // The grabber is watched as soon as the FrameCapture exists, before any want().
        EXPECT_TRUE(grabber.isWatched());
        capture.want(QRect(0, 0, 10, 10), QRect(0, 0, 20, 20));
        ASSERT_TRUE(waitForGrabs(1));
    }
    // Checked right after the scope ends, so the destructor must stop the watch and join the
    // thread before it returns.
    EXPECT_FALSE(grabber.isWatched()) << "the thread is joined, and nothing will wake it";
}

} // namespace
} // namespace scrivio
