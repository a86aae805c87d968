#include "E2eSupport.h"
#include "core/Clock.h"
#include "core/settings/Prefs.h"
#include "core/timer/TimerModel.h"
#include "ui/timer/PresentationTimer.h"
#include "ui/timer/TimerPillView.h"

#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

// The timer pill from outside: the shortcut, clicks, a drag and the menu through XTEST, the pill read
// back from the X server. What the pill should look like comes from its own view, painted in this
// process on the same display.
namespace scrivio::e2e {
namespace {

const QColor kBackdrop(0xC0, 0xC0, 0xC0);
const QSize kScreen(1920, 1080);

// A clock that stands where it is put.
class StillClock final : public Clock {
public:
    double monotonic() const override { return m_now; }
    double wall() const override { return m_now; }
    void set(double seconds) { m_now = seconds; }

private:
    double m_now = 0;
};

QImage over(const QImage& picture)
{
    QImage composed(picture.size(), QImage::Format_RGB32);
    composed.fill(kBackdrop);
    QPainter p(&composed);
    p.drawImage(0, 0, picture);
    return composed;
}

QImage pictureOf(QWidget& view)
{
    view.resize(view.sizeHint());
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pill at this time as the compositor shows it over the backdrop.
QImage expectedPill(TimerMode mode, qint64 minutes, double seconds)
{
    StillClock clock;
    TimerModel model(clock);
    model.reset(mode, minutes);
    clock.set(seconds);
    model.tick();
    TimerPillView view(model);
    return over(pictureOf(view));
}

bool looksLike(const QImage& screen, const QImage& expected)
{
    if (screen.size() != expected.size())
        return false;
    qint64 off = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            off += isNear(screen.pixel(x, y), expected.pixelColor(x, y), 24) ? 0 : 1;
    return off <= screen.width() * screen.height() / 100;
}

// The capsule's fill over the backdrop, between the icon and its top edge.
QPoint fillPoint(const QRect& pill)
{
    return pill.topLeft() + QPoint(6 + 16, 6 + 3);
}
QColor fillOver(double alpha)
{
    const double grey = 0.1 * 255 * alpha + kBackdrop.red() * (1 - alpha);
    return QColor::fromRgbF(grey / 255, grey / 255, grey / 255);
}

class TimerE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backdrop = showColourWindow({0, 0, 1920, 1080}, kBackdrop);
        launch();
        moveMouse({600, 500});
    }
    void launch()
    {
        const qsizetype launches = app.log().filter(QStringLiteral("launched v")).size();
        ASSERT_TRUE(app.start());
        // The log of an earlier run stays with the App.
        ASSERT_TRUE(waitUntil([&] { return app.log().filter(QStringLiteral("launched v")).size() > launches; }, 5s));
    }
    std::optional<QRect> pill() { return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio timer")); }
    ::testing::AssertionResult shows(const QImage& expected, std::chrono::milliseconds timeout = 3s)
    {
        std::optional<QRect> frame;
        if (waitUntil(
                [&] {
                    frame = pill();
                    return frame && looksLike(grabRoot(QRect(frame->topLeft(), expected.size())), expected);
                },
                timeout))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << (frame ? "the pill shows something else" : "no pill");
    }
    void click(QPoint at, int button = 1)
    {
        movePointer(at);
        xdotool({QStringLiteral("click"), QString::number(button)});
    }

    std::unique_ptr<QWidget> backdrop;
    App app;
};

TEST_F(TimerE2eTest, TheShortcutShowsAStopwatchTopRightThatAClickPausesAndADragMoves)
{
    typeKeys(QStringLiteral("ctrl+alt+m"));
    ASSERT_TRUE(shows(expectedPill(TimerMode::stopwatch, 0, 0))) << "00:00";
    QRect frame = *pill();
    EXPECT_EQ(frame.right() + 1, kScreen.width() - 24);
    EXPECT_EQ(frame.top(), 16);
    EXPECT_TRUE(isNear(rootPixel(fillPoint(frame)), fillOver(0.88), 4)) << std::hex << rootPixel(fillPoint(frame));

    click(frame.center());
    ASSERT_TRUE(waitForPixel(fillPoint(frame), fillOver(0.88 * 0.7), 3s, 4))
        << "paused at 0.7: " << std::hex << rootPixel(fillPoint(frame));

    dragPointer(frame.center(), frame.center() - QPoint(50, 0));
    ASSERT_TRUE(waitUntil([&] { return pill() == frame.translated(-50, 0); })) << "moved by the drag";
    frame = frame.translated(-50, 0);
    EXPECT_TRUE(waitForPixel(fillPoint(frame), fillOver(0.88 * 0.7), 3s, 4)) << "and still paused";

    // The place where it was left outlives the program.
    app.stop();
    launch();
    typeKeys(QStringLiteral("ctrl+alt+m"));
    EXPECT_TRUE(shows(expectedPill(TimerMode::stopwatch, 0, 0))) << "from zero again";
    EXPECT_EQ(pill(), frame);
}

TEST_F(TimerE2eTest, TheRightClickMenuListsItsItemsAndStartsACountdown)
{
    typeKeys(QStringLiteral("ctrl+alt+m"));
    ASSERT_TRUE(shows(expectedPill(TimerMode::stopwatch, 0, 0)));
    const QRect frame = *pill();
    const QList<quint64> before = visibleWindowsOf(app.pid());

    click(frame.center(), 3);
    quint64 popup = 0;
    ASSERT_TRUE(waitUntil([&] {
        for (const quint64 window : visibleWindowsOf(app.pid()))
            if (!before.contains(window))
                popup = window;
        return popup != 0;
    })) << "a menu opened";

    // The same menu, made in this process: the one on the screen must have its size and look.
    QTemporaryDir settings;
    Prefs::useConfigDir(settings.path());
    Prefs::registerDefaults();
    StillClock clock;
    PresentationTimer timer(clock);
    std::unique_ptr<QMenu> menu(timer.menu());
    const QImage expected = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect shown = windowGeometry(popup);
    EXPECT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(waitUntil([&] { return looksLike(grabRoot(shown), expected); }))
        << "Pause, Reset, Stopwatch (checked), the seven countdowns, Close";

    // Down to the fourth item: Pause, Reset, Stopwatch, Countdown 1 min.
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Return")});
    // 01:00 lasts until the first tick, a quarter of a second: the seconds shown are truncated.
    const QImage full = expectedPill(TimerMode::countdown, 1, 0);
    const QImage first = expectedPill(TimerMode::countdown, 1, 0.25);
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<QRect> now = pill();
        const QImage screen = now ? grabRoot(QRect(now->topLeft(), full.size())) : QImage();
        return looksLike(screen, full) || looksLike(screen, first);
    })) << "01:00, or 00:59 already";
    EXPECT_TRUE(shows(expectedPill(TimerMode::countdown, 1, 2), 3s)) << "then 00:58";
}

TEST_F(TimerE2eTest, AClosedTimerNoLongerWakesTheProgram)
{
    typeKeys(QStringLiteral("ctrl+alt+m"));
    ASSERT_TRUE(shows(expectedPill(TimerMode::stopwatch, 0, 0)));
    typeKeys(QStringLiteral("ctrl+alt+m"));
    ASSERT_TRUE(waitUntil([&] { return !pill(); }));
    ASSERT_TRUE(waitUntil([&] { return !visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toast")); }, 5s));
    spin(300ms);
    const qint64 before = wakeUpsOf(app.pid());
    spin(3000ms);
    EXPECT_LE(wakeUpsOf(app.pid()) - before, 6) << "at most two wake-ups a second over three seconds";
}

// Without a compositor (run by the no-compositor session).
using NoCompositorTimerE2eTest = TimerE2eTest;

TEST_F(NoCompositorTimerE2eTest, OnlyTheCapsuleShows)
{
    typeKeys(QStringLiteral("ctrl+alt+m"));
    ASSERT_TRUE(waitUntil([&] { return pill().has_value(); }));
    const QRect frame = *pill();
    // Without blending, the fill's premultiplied grey (0.1 at 0.88): dark, but not the black of nothing.
    EXPECT_TRUE(waitForPixel(fillPoint(frame), QColor(22, 22, 22), 3s, 8)) << "the capsule is drawn";
    // Its margin and round ends show the desktop, not black.
    for (const QPoint p : {frame.topLeft() + QPoint(2, 2), frame.topLeft() + QPoint(7, 7),
                           frame.bottomRight() - QPoint(7, 7), frame.topRight() + QPoint(-2, frame.height() / 2)})
        EXPECT_TRUE(waitForPixel(p, kBackdrop, 3s, 2)) << p.x() << "," << p.y() << " " << std::hex << rootPixel(p);
}

} // namespace
} // namespace scrivio::e2e
