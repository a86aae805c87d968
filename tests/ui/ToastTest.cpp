/*
 * Tests the transient notification shown through the static Toast API on a fake platform with a
 * manual clock. The tests cover which calls show a panel, where that panel lands, how its window
 * is registered, and how its opacity runs through the hold and the fade. Each test reads back the
 * one shared OverlayPanel and its ToastView. The timings below assume the default hold of 1.4 s
 * and a fade that is over within about 0.25 s.
 */
#include "ui/toast/Toast.h"

#include "platform/fake/FakePlatform.h"
#include "support/ManualTime.h"
#include "support/QuietOffscreen.h"
#include "support/TestSupport.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/ToastView.h"

#include <QWindow>

#include <gtest/gtest.h>

namespace scrivio {
namespace {

// Runs on two offscreen displays side by side, each 1920 × 1080 (two-screens.json).
class ToastTest : public test::PrefsFixture {
protected:
    // Order matters here. The fake platform is installed before Toast is reset, and Toast gets the
    // manual clock's timing so that opacity changes only when a test calls time.advance.
    void SetUp() override
    {
        PrefsFixture::SetUp();
        auto platform = std::make_unique<FakePlatform>();
        // A non-owning pointer into the platform installed on the next line.
        windows = &platform->fakeWindows();
        Platform::setInstance(std::move(platform));
        // Starts the pointer on the left display (x below 1920), so toasts land there unless a
        // test moves it.
        windows->setPointer({500, 500});
        Toast::resetForTesting(time.timing());
    }
    void TearDown() override
    {
        // Toast is reset while the platform its panel was made under is still installed, and only
        // then is that platform replaced.
        Toast::resetForTesting();
        Platform::setInstance(std::make_unique<FakePlatform>());
        PrefsFixture::TearDown();
    }

    static ToastView* view()
    {
        // Null before the first show, so view() is null then too.
        OverlayPanel* panel = Toast::panel();
        return panel ? panel->findChild<ToastView*>() : nullptr;
    }
    static bool isShown() { return Toast::panel() && Toast::panel()->isVisible(); }
    // Dereferences the panel unchecked, so it is only called after a show.
    static double opacity() { return Toast::panel()->windowOpacity(); }

    test::ManualTime time;
    FakeWindowSystem* windows = nullptr;
    test::QuietOffscreen quiet;
};

TEST_F(ToastTest, SwitchedOffShowsOnlyWarningsUnlessForced)
{
    // Each row holds the showToasts preference, the symbol, the force flag and whether a panel
    // should appear. With the preference off, only the exact warning symbol shows; the bare
    // "exclamationmark" does not, and force overrides the preference.
    const struct {
        bool showToasts;
        const char* symbol;
        bool force;
        bool shown;
    } cases[] = {
        {true, "circle.circle", false, true},
        {false, "circle.circle", false, false},
        {false, "exclamationmark.triangle", false, true},
        {false, "circle.circle", true, true},
        {false, "exclamationmark", false, false},
    };
    for (const auto& c : cases) {
        // Reset for each row, so one row's panel is not counted as shown in the next.
        Toast::resetForTesting(time.timing());
        Prefs::setBool(Pref::showToasts, c.showToasts);
        Toast::show(QStringLiteral("Cursor highlighted"), QString::fromLatin1(c.symbol), 1.4, c.force);
        EXPECT_EQ(isShown(), c.shown) << c.showToasts << ' ' << c.symbol << ' ' << c.force;
    }
}

TEST_F(ToastTest, IsCentredSeventyPointsBelowTheTopOfTheScreenUnderThePointer)
{
    // The right-hand display spans x from 1920 to 3840, so the toast centres at 2880.
    windows->setPointer({2500, 300}); // on the right-hand display
    Toast::show(QStringLiteral("Screenshot copied to clipboard"), QStringLiteral("doc.on.doc"));
    ASSERT_TRUE(isShown());
    OverlayPanel* panel = Toast::panel();
    const QSize size = view()->sizeHint();
    // frame() counts y upward from the bottom of the 1080-high display. A top edge 70 below the
    // screen top is therefore at y = 1080 − 70 − height, which geometry() reports as a top of 70.
    EXPECT_EQ(panel->frame(),
              QRectF(2880 - size.width() / 2.0, 1080 - 70 - size.height(), size.width(), size.height()));
    EXPECT_EQ(panel->geometry().top(), 70);
    EXPECT_NEAR(panel->geometry().center().x(), 2880, 1);
    // Symbol, spacing, padding and margin around one line of text.
    EXPECT_GT(size.width(), 2 * (8 + 14) + 14 + 8);
    EXPECT_GE(size.height(), 2 * (8 + 9) + 14);
    EXPECT_LE(size.height(), 2 * (8 + 9) + 24);

    const FakeWindowSystem::Record record = windows->record(panel->windowHandle());
    EXPECT_EQ(record.level, Level::toast);
    EXPECT_TRUE(record.clickThrough);
    EXPECT_TRUE(record.neverCaptured);
    EXPECT_EQ(windows->keyboardWindow(), nullptr);
}

TEST_F(ToastTest, WithoutACompositorOnlyTheCapsuleShows)
{
    Toast::show(QStringLiteral("Zoom on"), QStringLiteral("plus.magnifyingglass"));
    // With a compositor no shape is set, so the region stays empty.
    EXPECT_TRUE(windows->record(Toast::panel()->windowHandle()).visibleShape.isEmpty());

    windows->setCompositor(false);
    Toast::show(QStringLiteral("Zoom off"), QStringLiteral("minus.magnifyingglass"));
    const QRegion shape = windows->record(Toast::panel()->windowHandle()).visibleShape;
    const QRect size(QPoint(0, 0), view()->sizeHint());
    // Without a compositor the shape is the capsule alone. A point near the window's corner and
    // one further in, at the rounded corner, fall outside, while the centre and the middle of the
    // top edge lie inside.
    EXPECT_FALSE(shape.contains(QPoint(1, 1))) << "the transparent margin";
    EXPECT_FALSE(shape.contains(QPoint(9, 9))) << "the capsule's rounded corner";
    EXPECT_TRUE(shape.contains(size.center()));
    EXPECT_TRUE(shape.contains(QPoint(size.center().x(), 9)));
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstAndRestartsTheWait)
{
    windows->setPointer({500, 500});
    Toast::show(QStringLiteral("Cursor highlighted"), QStringLiteral("circle.circle"));
    OverlayPanel* first = Toast::panel();
    time.advance(0.5);
    windows->setPointer({2500, 500});
    Toast::show(QStringLiteral("Spotlight"), QStringLiteral("flashlight.on.fill"));
    // The same panel is reused and its single view retitled; no second panel is stacked.
    EXPECT_EQ(Toast::panel(), first);
    EXPECT_EQ(view()->text(), QStringLiteral("Spotlight"));
    EXPECT_EQ(Toast::panel()->findChildren<ToastView*>().size(), 1);
    EXPECT_GT(Toast::panel()->frame().x(), 1920) << "moved to the display under the pointer";

    // Times now count from the second show at 0.5 s. At 1.3 s it is still fully opaque, at 1.5 s
    // it is fading, and at 1.7 s it has faded out and hidden.
    time.advance(1.3); // the first toast's fade would be over by now
    EXPECT_TRUE(isShown());
    EXPECT_EQ(opacity(), 1);
    time.advance(0.2); // 1.5 s after the second: fading
    EXPECT_TRUE(isShown());
    EXPECT_GT(opacity(), 0);
    EXPECT_LT(opacity(), 1);
    time.advance(0.2);
    EXPECT_FALSE(isShown());
    EXPECT_EQ(opacity(), 0);
}

TEST_F(ToastTest, AToastDuringTheFadeStays)
{
    Toast::show(QStringLiteral("Keystrokes"), QStringLiteral("keyboard"));
    time.advance(1.4 + 0.1);
    ASSERT_TRUE(isShown());
    ASSERT_LT(opacity(), 1);

    // A show during the fade snaps the opacity back to 1 and starts a fresh 1.4 s hold from this
    // call.
    Toast::show(QStringLiteral("Keystrokes off"), QStringLiteral("keyboard"));
    EXPECT_EQ(opacity(), 1);
    time.advance(0.3); // past the end of the first fade
    EXPECT_TRUE(isShown());
    EXPECT_EQ(opacity(), 1);

    // Together with the 0.3 s above, this comes to the 1.4 s hold plus the 0.25 s fade plus a
    // margin, counted from the second show.
    time.advance(1.1 + 0.25 + 0.01);
    EXPECT_FALSE(isShown());
}

TEST_F(ToastTest, ADurationLongerThanUsualIsHonoured)
{
    Toast::show(QStringLiteral("Allow Scrivio in Accessibility to show keystrokes"), Toast::warningSymbol, 3);
    // With a 3 s duration the toast is still opaque at 2.9 s and gone by 3.26 s, just past 3 s
    // plus the fade.
    time.advance(2.9);
    EXPECT_EQ(opacity(), 1);
    time.advance(0.36);
    EXPECT_FALSE(isShown());
}

} // namespace
} // namespace scrivio
