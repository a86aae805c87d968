/*
 * Checks the presenter timer. TimerModel formats seconds as a clock label and runs a stopwatch or
 * countdown against an injected clock, TimerMenu lists the pill's menu items and check marks, and
 * TimerPlacement decides where the pill window sits. The clock tests move a ManualClock forward
 * and call tick() themselves, so elapsed time, pauses, overrun alerts and change signals are
 * checked at exact moments without waiting. Placement rects have y growing upward, so a frame's
 * top is at y + height.
 */
#include "core/timer/TimerMenu.h"
#include "core/timer/TimerModel.h"
#include "core/timer/TimerPlacement.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

namespace scrivio {
namespace {

TEST(TimerModelTest, FormatsMinutesAndSecondsThenHours)
{
    // Below an hour the label is MM:SS, and from 3600 seconds on it is H:MM:SS with the hours
    // unpadded. Fractions are cut, not rounded, so 59.99 shows 00:59 and 299.5 shows 04:59.
    // Overtime adds '+', even for 0.4 seconds.
    const struct {
        double seconds;
        bool overtime;
        const char* label;
    } rows[] = {
        {0, false, "00:00"},      {59, false, "00:59"},       {59.99, false, "00:59"},  {61, false, "01:01"},
        {299.5, false, "04:59"},  {3599, false, "59:59"},     {3599.9, false, "59:59"}, {3600, false, "1:00:00"},
        {3723, false, "1:02:03"}, {36000, false, "10:00:00"}, {0.4, true, "+00:00"},    {1, true, "+00:01"},
        {61, true, "+01:01"},     {3600, true, "+1:00:00"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TimerModel::format(row.seconds, row.overtime).toStdString(), row.label)
            << row.seconds << (row.overtime ? " over" : "");
}

class TimerModelClockTest : public ::testing::Test {
protected:
    // Moves the clock in steps of the pill's ticker, ticking at each.
    void run(double seconds)
    {
        // Takes seconds / 0.25 steps rounded to the nearest whole, the extra 0.125 settling the
        // half: run(0.75) ticks three times, run(0.25) once and run(61) 244 times.
        for (double t = 0; t + 0.125 < seconds; t += 0.25) {
            clock.advance(0.25);
            model.tick();
        }
    }

    // Declared before model so it exists when model is built from it.
    test::ManualClock clock;
    TimerModel model{clock};
};

TEST_F(TimerModelClockTest, TheStopwatchCountsUpThroughTheHour)
{
    model.reset(TimerMode::stopwatch, 0);
    EXPECT_EQ(model.label(), QStringLiteral("00:00"));
    run(61);
    EXPECT_EQ(model.label(), QStringLiteral("01:01"));
    run(3600 - 61);
    EXPECT_EQ(model.label(), QStringLiteral("1:00:00"));
    EXPECT_FALSE(model.overtime());
}

TEST_F(TimerModelClockTest, ACountdownRunsOutThenCountsTheOverrunOnRedWithOneAlert)
{
    QSignalSpy alerts(&model, &TimerModel::overran);
    // The second argument is minutes: 5 shows 05:00, and run(300) brings it exactly to zero.
    model.reset(TimerMode::countdown, 5);
    EXPECT_EQ(model.label(), QStringLiteral("05:00"));
    run(300);
    EXPECT_EQ(model.label(), QStringLiteral("00:00"));
    EXPECT_FALSE(model.overtime()) << "zero is not over";
    EXPECT_EQ(alerts.count(), 0);

    // One more quarter second passes zero; the label shows +00:00 while overtime turns on and the
    // single alert fires.
    run(0.25);
    EXPECT_EQ(model.label(), QStringLiteral("+00:00"));
    EXPECT_TRUE(model.overtime());
    EXPECT_EQ(alerts.count(), 1) << "at the first refresh past zero";
    run(61);
    EXPECT_EQ(model.label(), QStringLiteral("+01:01"));
    EXPECT_EQ(alerts.count(), 1) << "once for the whole overrun";

    // Reset clears the red and re-arms the alert for the next overrun.
    model.reset(TimerMode::countdown, 1);
    EXPECT_FALSE(model.overtime());
    EXPECT_EQ(model.label(), QStringLiteral("01:00"));
    run(60.25);
    EXPECT_TRUE(model.overtime());
    EXPECT_EQ(alerts.count(), 2);
}

TEST_F(TimerModelClockTest, PausingAndTogglingDuringAnOverrunDoesNotSoundAgain)
{
    QSignalSpy alerts(&model, &TimerModel::overran);
    model.reset(TimerMode::countdown, 1);
    // The countdown ends at 60 s, so 61 s of running is one second of overrun and one alert.
    run(61);
    ASSERT_EQ(alerts.count(), 1);
    model.togglePause();
    run(10);
    model.togglePause();
    run(10);
    EXPECT_EQ(alerts.count(), 1);
}

TEST_F(TimerModelClockTest, TheCountdownLastsTheStoredMinutesButAtLeastOne)
{
    const struct {
        qint64 stored;
        double target;
    } rows[] = {{0, 60}, {1, 60}, {-5, 60}, {10, 600}, {180, 10800}};
    for (const auto& row : rows) {
        model.reset(TimerMode::countdown, row.stored);
        EXPECT_EQ(model.target(), row.target) << row.stored;
    }
    model.reset(TimerMode::countdown, 0);
    EXPECT_EQ(model.label(), QStringLiteral("01:00"));
}

TEST_F(TimerModelClockTest, AfterAPauseTimeContinuesFromWhereItStopped)
{
    model.reset(TimerMode::stopwatch, 0);
    run(150);
    ASSERT_EQ(model.label(), QStringLiteral("02:30"));
    model.togglePause();
    EXPECT_TRUE(model.paused());
    run(10);
    EXPECT_EQ(model.label(), QStringLiteral("02:30")) << "frozen while paused";
    model.togglePause();
    EXPECT_FALSE(model.paused());
    // Time spent paused is not counted: resuming shows the value at the pause.
    EXPECT_EQ(model.label(), QStringLiteral("02:30")) << "not 02:40";
    run(1);
    EXPECT_EQ(model.label(), QStringLiteral("02:31"));

    // A reset while paused runs again from zero.
    model.togglePause();
    model.reset(TimerMode::stopwatch, 0);
    EXPECT_FALSE(model.paused());
    EXPECT_EQ(model.elapsed(), 0);
}

TEST_F(TimerModelClockTest, OnlyTicksThatChangeWhatShowsAreAnnounced)
{
    model.reset(TimerMode::stopwatch, 0);
    QSignalSpy changes(&model, &TimerModel::changed);
    run(0.75);
    // changed fires when the label, the pause or the mode changes; the first three ticks still
    // show 00:00.
    EXPECT_EQ(changes.count(), 0) << "three ticks within the first second";
    run(0.25);
    EXPECT_EQ(changes.count(), 1) << "00:01";
    model.togglePause();
    EXPECT_EQ(changes.count(), 2) << "the pause shows";
    run(2);
    // Two seconds pass while paused, so the label stays put and nothing is announced.
    EXPECT_EQ(changes.count(), 2);
    model.reset(TimerMode::countdown, 0);
    EXPECT_EQ(changes.count(), 3) << "the mode shows in the icon";
}

TEST(TimerMenuTest, ThirteenItemsInOrder)
{
    QStringList titles;
    // Separators are written as '—' so the joined string shows where they fall.
    for (const TimerMenu::Item& item : TimerMenu::items(false, TimerMode::stopwatch, 0))
        titles << (item.separator ? QStringLiteral("—") : item.title);
    EXPECT_EQ(titles.join(u'|').toStdString(),
              "Pause|Reset|—|Stopwatch|Countdown 1 min|Countdown 3 min|Countdown 5 min|Countdown 10 min|"
              "Countdown 15 min|Countdown 20 min|Countdown 30 min|—|Close");
    EXPECT_EQ(TimerMenu::items(true, TimerMode::stopwatch, 0).first().title, QStringLiteral("Resume"));

    // The mode items share one command; the minutes tell them apart.
    const QList<TimerMenu::Item> items = TimerMenu::items(false, TimerMode::stopwatch, 0);
    EXPECT_EQ(items[0].command, TimerMenu::Command::togglePause);
    EXPECT_EQ(items[1].command, TimerMenu::Command::reset);
    EXPECT_EQ(items[3].command, TimerMenu::Command::chooseMode);
    // The Stopwatch item carries no minutes; each Countdown item carries its length, 10 for the
    // eighth item.
    EXPECT_FALSE(items[3].minutes);
    EXPECT_EQ(items[7].command, TimerMenu::Command::chooseMode);
    EXPECT_EQ(items[7].minutes, 10);
    EXPECT_EQ(items[12].command, TimerMenu::Command::close);
}

TEST(TimerMenuTest, CheckMarksFollowTheModelsModeAndTheStoredMinutes)
{
    // An item is checked only when its mode matches and, for countdowns, its minutes equal the
    // stored value. Stored 0 runs for one minute yet checks 'Countdown 1 min' nowhere, and 7 has
    // no item.
    const struct {
        TimerMode mode;
        qint64 stored;
        const char* checked; // the titles with a check mark
    } rows[] = {
        {TimerMode::stopwatch, 0, "Stopwatch"},
        {TimerMode::stopwatch, 10, "Stopwatch"},
        {TimerMode::countdown, 10, "Countdown 10 min"},
        {TimerMode::countdown, 1, "Countdown 1 min"},
        {TimerMode::countdown, 30, "Countdown 30 min"},
        // A one-minute countdown, but no item says so.
        {TimerMode::countdown, 0, ""},
        {TimerMode::countdown, 7, ""},
    };
    for (const auto& row : rows) {
        QStringList checked;
        for (const TimerMenu::Item& item : TimerMenu::items(false, row.mode, row.stored))
            if (item.checked)
                checked << item.title;
        EXPECT_EQ(checked.join(u'|').toStdString(), row.checked) << row.stored;
    }
}

TEST(TimerPlacementTest, TheFirstAppearanceIsAtTheTopRightOfTheVisibleFrame)
{
    // A display with a 30-point panel along its top.
    const QRectF visible(1920, 0, 1920, 1050);
    // Measured from the top right of the visible frame: x = 3840 − 120 − 24 = 3696 and y = 1050 −
    // 50 − 16 = 984, a 24-point margin on the right and 16 at the top.
    EXPECT_EQ(TimerPlacement::defaultFrame(visible, {120, 50}), QRectF(3840 - 120 - 24, 1050 - 50 - 16, 120, 50));
}

TEST(TimerPlacementTest, AStoredFrameCountsOnlyWhileItLiesOnADisplay)
{
    // A stored frame is four numbers separated by spaces and is kept only if it overlaps some
    // display. 3800 1060 120 50 reaches into the right display at its top right, while frames
    // starting at x 3840 or y 1080, or ending at x 0, only touch an edge and are dropped. A zero
    // width, three numbers, text or an empty string also give nothing.
    const QList<QRectF> displays = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
    const struct {
        const char* stored;
        std::optional<QRectF> frame;
    } rows[] = {
        {"100 200 120 50", QRectF(100, 200, 120, 50)},
        {"3000 500.5 120 50", QRectF(3000, 500.5, 120, 50)},
        {"3800 1060 120 50", QRectF(3800, 1060, 120, 50)}, // mostly off, but a corner shows
        {"3840 500 120 50", std::nullopt},                 // right of everything: the display went
        {"-120 500 120 50", std::nullopt},
        {"100 1080 120 50", std::nullopt},
        {"100 200 0 50", std::nullopt},
        {"100 200 120", std::nullopt},
        {"a b c d", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TimerPlacement::storedFrame(QString::fromLatin1(row.stored), displays), row.frame) << row.stored;

    const QRectF left(100, 200, 120.5, 50);
    // frameText writes what storedFrame reads back, half points included.
    EXPECT_EQ(TimerPlacement::storedFrame(TimerPlacement::frameText(left), displays), left) << "written as read";
}

TEST(TimerPlacementTest, AResizedPillKeepsItsTopRightCorner)
{
    // The old top right is at x 1120, y 950, so a 150 × 50 pill starts at x 970, y 900, and a 100
    // × 40 one at x 1020, y 910.
    EXPECT_EQ(TimerPlacement::resized({1000, 900, 120, 50}, {150, 50}), QRectF(970, 900, 150, 50));
    EXPECT_EQ(TimerPlacement::resized({1000, 900, 120, 50}, {100, 40}), QRectF(1020, 910, 100, 40));
}

} // namespace
} // namespace scrivio
