#include "ui/toast/Toast.h"

#include "platform/fake/FakePlatform.h"
#include "support/QuietOffscreen.h"
#include "support/TestSupport.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/ToastView.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace scrivio {
namespace {

// Runs the toast's delayed calls when the test moves its clock, in the order they fall due.
class ManualTime {
public:
    Toast::Timing timing()
    {
        return {&m_clock, [this](double seconds, std::function<void()> work) {
                    auto live = std::make_shared<bool>(true);
                    m_tasks.push_back({m_clock.monotonic() + seconds, m_order++, std::move(work), live});
                    return std::make_unique<Handle>(live);
                }};
    }

    void advance(double seconds)
    {
        const double end = m_clock.monotonic() + seconds;
        for (;;) {
            std::erase_if(m_tasks, [](const Task& t) { return !*t.live; });
            const auto next = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (next == m_tasks.end() || next->due > end + 1e-9)
                break;
            m_clock.advance(std::max(0.0, next->due - m_clock.monotonic()));
            const std::function<void()> work = std::move(next->work);
            m_tasks.erase(next);
            work();
        }
        m_clock.advance(std::max(0.0, end - m_clock.monotonic()));
    }

private:
    struct Task {
        double due;
        quint64 order;
        std::function<void()> work;
        std::shared_ptr<bool> live;
    };
    class Handle final : public Toast::Pending {
    public:
        explicit Handle(std::shared_ptr<bool> live) : m_live(std::move(live)) {}
        ~Handle() override { *m_live = false; }

    private:
        std::shared_ptr<bool> m_live;
    };

    test::ManualClock m_clock;
    std::vector<Task> m_tasks;
    quint64 m_order = 0;
};

// Runs on two offscreen displays side by side, each 1920 × 1080 (two-screens.json).
class ToastTest : public test::PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        auto platform = std::make_unique<FakePlatform>();
        windows = &platform->fakeWindows();
        Platform::setInstance(std::move(platform));
        windows->setPointer({500, 500});
        Toast::resetForTesting(time.timing());
    }
    void TearDown() override
    {
        Toast::resetForTesting();
        Platform::setInstance(std::make_unique<FakePlatform>());
        PrefsFixture::TearDown();
    }

    static ToastView* view()
    {
        OverlayPanel* panel = Toast::panel();
        return panel ? panel->findChild<ToastView*>() : nullptr;
    }
    static bool isShown() { return Toast::panel() && Toast::panel()->isVisible(); }
    static double opacity() { return Toast::panel()->windowOpacity(); }

    ManualTime time;
    FakeWindowSystem* windows = nullptr;
    test::QuietOffscreen quiet;
};

TEST_F(ToastTest, SwitchedOffShowsOnlyWarningsUnlessForced)
{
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
        Toast::resetForTesting(time.timing());
        Prefs::setBool(Pref::showToasts, c.showToasts);
        Toast::show(QStringLiteral("Cursor highlighted"), QString::fromLatin1(c.symbol), 1.4, c.force);
        EXPECT_EQ(isShown(), c.shown) << c.showToasts << ' ' << c.symbol << ' ' << c.force;
    }
}

TEST_F(ToastTest, IsCentredSeventyPointsBelowTheTopOfTheScreenUnderThePointer)
{
    windows->setPointer({2500, 300}); // on the right-hand display
    Toast::show(QStringLiteral("Screenshot copied to clipboard"), QStringLiteral("doc.on.doc"));
    ASSERT_TRUE(isShown());
    OverlayPanel* panel = Toast::panel();
    const QSize size = view()->sizeHint();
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
    EXPECT_TRUE(windows->record(Toast::panel()->windowHandle()).visibleShape.isEmpty());

    windows->setCompositor(false);
    Toast::show(QStringLiteral("Zoom off"), QStringLiteral("minus.magnifyingglass"));
    const QRegion shape = windows->record(Toast::panel()->windowHandle()).visibleShape;
    const QRect size(QPoint(0, 0), view()->sizeHint());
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
    EXPECT_EQ(Toast::panel(), first);
    EXPECT_EQ(view()->text(), QStringLiteral("Spotlight"));
    EXPECT_EQ(Toast::panel()->findChildren<ToastView*>().size(), 1);
    EXPECT_GT(Toast::panel()->frame().x(), 1920) << "moved to the display under the pointer";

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

    Toast::show(QStringLiteral("Keystrokes off"), QStringLiteral("keyboard"));
    EXPECT_EQ(opacity(), 1);
    time.advance(0.3); // past the end of the first fade
    EXPECT_TRUE(isShown());
    EXPECT_EQ(opacity(), 1);

    time.advance(1.1 + 0.25 + 0.01);
    EXPECT_FALSE(isShown());
}

TEST_F(ToastTest, ADurationLongerThanUsualIsHonoured)
{
    Toast::show(QStringLiteral("Allow Scrivio in Accessibility to show keystrokes"), Toast::warningSymbol, 3);
    time.advance(2.9);
    EXPECT_EQ(opacity(), 1);
    time.advance(0.36);
    EXPECT_FALSE(isShown());
}

} // namespace
} // namespace scrivio
