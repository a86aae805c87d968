#include "E2eSupport.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace scrivio::e2e {
namespace {

const QColor kRed(0xFF, 0x3B, 0x30);
const QColor kLockerColour(0xFF, 0x00, 0xFF);

std::optional<QRect> toastOf(const App& app)
{
    return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toast"));
}

TEST(StackingE2eTest, AScreenLockerStaysAboveTheSessionAndItsToasts)
{
    movePointer({400, 400});
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(
        waitUntil([&] { return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toolbar")).has_value(); }));
    typeKeys(QStringLiteral("p"));
    dragPointer({300, 300}, {700, 300});
    ASSERT_TRUE(waitForPixel({500, 300}, kRed));
    // The pointer rests on the bar, which then stays open.
    const QRect bar = *visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toolbar"));
    movePointer(bar.center());
    typeKeys(QStringLiteral("g"));
    ASSERT_TRUE(waitUntil([&] { return toastOf(app).has_value(); }));
    const QRect toast = *toastOf(app);

    XServer x;
    const xcb_window_t locker = x.mapForeignWindow(QRect(0, 0, 1920, 1080), kLockerColour.rgb() & 0xffffff);
    const QList<QPoint> ours = {{500, 300}, toast.center(), bar.center()};
    for (const QPoint& point : ours)
        EXPECT_TRUE(waitForPixel(point, kLockerColour)) << point.x() << "," << point.y();

    // A toast shown while the locker is up: showing it restacks our windows.
    typeKeys(QStringLiteral("g"));
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<QRect> now = toastOf(app);
        return now && now->width() != toast.width();
    })) << "the second toast has a text of another length";
    const QDeadlineTimer second(1000);
    while (!second.hasExpired()) {
        for (const QPoint& point : ours)
            ASSERT_TRUE(isNear(rootPixel(point), kLockerColour))
                << point.x() << "," << point.y() << " shows " << std::hex << rootPixel(point);
        spin(50ms);
    }
    const int lockerIndex = x.stackIndex(locker);
    for (const quint64 window : visibleWindowsOf(app.pid()))
        EXPECT_LT(x.stackIndex(static_cast<xcb_window_t>(window)), lockerIndex);
}

TEST(StackingE2eTest, OtherWindowsComingAndGoingLeaveOurHiddenWindowsAlone)
{
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    // A toast outside a session: its window stays, hidden, once the toast is over.
    EXPECT_EQ(app.runAgain({QStringLiteral("scrivio://clearAnnotations")}), 0);
    QList<quint64> shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = visibleWindowsOf(app.pid(), QStringLiteral("Scrivio toast"));
        return !shown.isEmpty();
    }));
    const auto toast = static_cast<xcb_window_t>(shown.first());
    XServer x;
    ASSERT_TRUE(waitUntil([&] { return !x.isViewable(toast); }, 4s));

    x.countConfigures(toast);
    const xcb_window_t other = x.mapForeignWindow(QRect(100, 100, 300, 200), 0x00ff00);
    for (int i = 0; i < 20; ++i) {
        x.raise(other);
        QThread::msleep(30); // paced like a user's clicks, so that no restack is saved by the rate limit
    }
    // The program has read its events since: it answers a later launch.
    EXPECT_EQ(app.runAgain({QStringLiteral("scrivio://after-the-raises")}), 0);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("unknown url action: after-the-raises")));
    EXPECT_EQ(x.configures(), 0) << "the hidden toast was restacked";
}

} // namespace
} // namespace scrivio::e2e
