#include "E2eSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

// The cursor effects from outside: pixels of the root window while XTEST moves and clicks.
namespace scrivio::e2e {
namespace {

const QColor kGrey(0x80, 0x80, 0x80);
const QColor kYellow(0xFF, 0xD6, 0x0A);

class CursorE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backdrop = showColourWindow({0, 0, 1920, 1080}, kGrey);
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
        moveMouse({500, 400});
    }

    void toggle(const char* effect)
    {
        ASSERT_EQ(app.runAgain({QStringLiteral("scrivio://") + QString::fromLatin1(effect)}), 0);
    }
    bool overlaysExist() const
    {
        const QString tree = QString::fromUtf8(
            commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")}));
        return tree.contains(QStringLiteral("\"Scrivio cursor effects\""));
    }

    std::unique_ptr<QWidget> backdrop;
    App app;
};

// Between the grey and the highlight's yellow: the yellow at 0.35, with the glow under it.
bool isHighlighted(QRgb p)
{
    return qRed(p) > kGrey.red() + 20 && qBlue(p) < kGrey.blue() - 20;
}

TEST_F(CursorE2eTest, TheHighlightSitsOnThePointerAndFollowsIt)
{
    toggle("highlight");
    ASSERT_TRUE(waitUntil([] { return isHighlighted(rootPixel({500, 400})); })) << std::hex << rootPixel({500, 400});
    // The outline, 2 points inside the 60-point square, at 0.35 + 0.5 of the yellow.
    EXPECT_TRUE(isNear(rootPixel({528, 400}), kYellow, 40)) << std::hex << rootPixel({528, 400});
    EXPECT_TRUE(isNear(rootPixel({580, 400}), kGrey, 2)) << "80 points away the desktop is as it was";

    moveMouse({900, 600});
    EXPECT_TRUE(waitUntil([] { return isHighlighted(rootPixel({900, 600})); })) << "at the new place";
    EXPECT_TRUE(waitForPixel({500, 400}, kGrey, 3s, 2)) << "and gone from the old one";
}

TEST_F(CursorE2eTest, TheSpotlightDarkensAllButTheHoleRoundThePointer)
{
    toggle("spotlight");
    // Black at 0.65 over the grey leaves 35 % of its brightness.
    const QColor dimmed(0x80 * 35 / 100, 0x80 * 35 / 100, 0x80 * 35 / 100);
    EXPECT_TRUE(waitForPixel({900, 400}, dimmed, 3s, 4)) << std::hex << rootPixel({900, 400});
    EXPECT_TRUE(isNear(rootPixel({500, 400}), kGrey, 2)) << "the pointer's place is untouched";
}

// Polls a row of pixels left of the pointer while a burst runs: which colour showed outside the
// highlight, and whether the row came back to the desktop after.
struct BurstSeen {
    bool blue = false;
    bool red = false;
    bool ended = false;
};
BurstSeen watchBurst(QPoint pointer)
{
    BurstSeen seen;
    QElapsedTimer clock;
    clock.start();
    // Outside the highlight and its glow, inside where a 60-point ripple grows to (2.2 times).
    const QRect row(pointer.x() + 50, pointer.y(), 14, 1);
    while (clock.elapsed() < 3000) {
        const QImage pixels = grabRoot(row);
        bool desktop = !pixels.isNull();
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb p = pixels.pixel(x, 0);
            seen.blue = seen.blue || (qBlue(p) > qRed(p) + 30 && qBlue(p) > kGrey.blue() + 15);
            seen.red = seen.red || (qRed(p) > qBlue(p) + 30 && qGreen(p) < qRed(p) - 20);
            desktop = desktop && isNear(p, kGrey, 2);
        }
        if ((seen.blue || seen.red) && desktop) {
            seen.ended = true;
            break;
        }
        spin(5ms);
    }
    return seen;
}

TEST_F(CursorE2eTest, ClicksBurstInTheLeftAndRightColoursAndEnd)
{
    toggle("highlight");
    ASSERT_TRUE(waitUntil([] { return isHighlighted(rootPixel({500, 400})); }));

    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    const BurstSeen left = watchBurst({500, 400});
    EXPECT_TRUE(left.blue) << "#0A84FF for the left button";
    EXPECT_FALSE(left.red);
    EXPECT_TRUE(left.ended);

    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    const BurstSeen right = watchBurst({500, 400});
    EXPECT_TRUE(right.red) << "#FF453A for the right button";
    EXPECT_TRUE(right.ended);
}

TEST_F(CursorE2eTest, WithBothOffNothingOfOursRemainsAndNothingWakesUs)
{
    toggle("highlight");
    toggle("spotlight");
    ASSERT_TRUE(waitUntil([&] { return overlaysExist(); }));
    toggle("spotlight");
    toggle("highlight");
    EXPECT_TRUE(waitUntil([&] { return !overlaysExist(); })) << "every overlay window destroyed";

    // The last toast fades out on a timer of its own: measure once it has gone.
    ASSERT_TRUE(waitUntil([&] { return !visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toast")); }, 5s));
    spin(300ms);
    // Moves no longer reach us: the subscription went with the effects.
    const qint64 before = wakeUpsOf(app.pid());
    for (int i = 0; i < 30; ++i)
        moveMouse({600 + i * 10, 500});
    spin(3000ms);
    const qint64 after = wakeUpsOf(app.pid());
    EXPECT_LE(after - before, 6) << "at most two wake-ups a second over three seconds";
}

TEST_F(CursorE2eTest, TheHighlightShowsOverAnAnnotationSession)
{
    typeKeys(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(waitUntil([&] { return !visibleWindowsOf(app.pid(), QStringLiteral("Scrivio canvas")).isEmpty(); }));
    toggle("highlight");
    moveMouse({700, 300});
    EXPECT_TRUE(waitUntil([] { return isHighlighted(rootPixel({700, 300})); })) << std::hex << rootPixel({700, 300});
}

TEST(CursorAtLaunchE2eTest, TheHighlightComesUpWithTheProgramWhenAsked)
{
    const auto backdrop = showColourWindow({0, 0, 1920, 1080}, kGrey);
    App app;
    {
        QSettings settings(app.configDir() + QStringLiteral("/Scrivio/Scrivio.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("highlightAtLaunch"), true);
    }
    ASSERT_TRUE(app.start());
    moveMouse({700, 500});
    EXPECT_TRUE(waitUntil([] { return isHighlighted(rootPixel({700, 500})); }, 5s));
}

// Without a compositor (run by the no-compositor session).
using NoCompositorCursorE2eTest = CursorE2eTest;

TEST_F(NoCompositorCursorE2eTest, TheHighlightIsAnOpaqueRingAndNothingTurnsBlack)
{
    toggle("highlight");
    // The ring along the outline: 30 points out, 4 points wide, opaque yellow.
    EXPECT_TRUE(waitForPixel({530, 400}, kYellow, 3s, 30)) << std::hex << rootPixel({530, 400});
    EXPECT_TRUE(isNear(rootPixel({500, 400}), kGrey, 2)) << "what is under the pointer shows";
    for (const QPoint far : {QPoint(100, 100), QPoint(1800, 1000), QPoint(580, 400)})
        EXPECT_TRUE(isNear(rootPixel(far), kGrey, 2)) << far.x() << "," << far.y() << " " << std::hex << rootPixel(far);
}

TEST_F(NoCompositorCursorE2eTest, TheSpotlightSaysItNeedsACompositorAndStaysOff)
{
    toggle("spotlight");
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed(app.pid(), QStringLiteral("Scrivio toast")).has_value(); }));
    EXPECT_TRUE(isNear(rootPixel({900, 400}), kGrey, 2)) << "nothing dimmed";
    EXPECT_FALSE(overlaysExist());
}

// On two monitors side by side (run by the dual session).
class DualCursorE2eTest : public ::testing::Test {};

TEST_F(DualCursorE2eTest, TheOtherMonitorIsDimmedWhole)
{
    const auto backdrop = showColourWindow({0, 0, 3840, 1080}, kGrey);
    App app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("launched v")));
    moveMouse({500, 400});
    ASSERT_EQ(app.runAgain({QStringLiteral("scrivio://spotlight")}), 0);
    const QColor dimmed(0x80 * 35 / 100, 0x80 * 35 / 100, 0x80 * 35 / 100);
    EXPECT_TRUE(waitForPixel({1920 + 500, 400}, dimmed, 3s, 4)) << "where the hole would be on the other one";
    EXPECT_TRUE(isNear(rootPixel({500, 400}), kGrey, 2));

    moveMouse({1920 + 500, 400});
    EXPECT_TRUE(waitForPixel({1920 + 500, 400}, kGrey, 3s, 2)) << "the hole follows the pointer";
    EXPECT_TRUE(waitForPixel({500, 400}, dimmed, 3s, 4));
}

} // namespace
} // namespace scrivio::e2e
