/*
 * Switches the keystroke display and the presentation timer through Features::perform and checks
 * their shared instances, the keystroke bubble's placement after a preference change and the PNG
 * previews PreviewRenderer writes. The fixture builds on PrefsFixture and keeps a QuietOffscreen
 * for its lifetime. KeystrokeHUD::shared() and PresentationTimer::shared() outlive each test, so
 * TearDown switches off whatever a test left on before the preferences are reset.
 */
#include "app/Features.h"

#include "app/AppDelegate.h"
#include "app/selfcheck/PreviewRenderer.h"
#include "core/hotkeys/KeyCombo.h"
#include "core/settings/Prefs.h"
#include "platform/fake/FakePlatform.h"
#include "support/QuietOffscreen.h"
#include "support/TestSupport.h"
#include "ui/keystrokes/KeystrokeHUD.h"
#include "ui/keystrokes/KeystrokeView.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/timer/PresentationTimer.h"
#include "ui/timer/TimerPillView.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace scrivio {
namespace {

// The program's own instances of the keystroke display and the timer, switched through the
// dispatcher as the shortcuts, the tray menu and URLs switch them.
class FeaturesTest : public test::PrefsFixture {
protected:
    void TearDown() override
    {
        // perform flips a feature, so it is only called for one still on; calling it
        // unconditionally would switch the feature on for the next test.
        if (KeystrokeHUD::shared().isEnabled())
            Features::perform(HotKeyAction::keystrokes);
        if (PresentationTimer::shared().isVisible())
            Features::perform(HotKeyAction::timer);
        PrefsFixture::TearDown();
    }
    // The cast holds only while the fake platform is installed; the first test asserts the
    // platform's name before anything relies on it.
    static FakePlatform& fake() { return static_cast<FakePlatform&>(Platform::instance()); }

    test::QuietOffscreen quiet;
};

TEST_F(FeaturesTest, TheKeystrokesAndTimerActionsFlipTheirFeatures)
{
    ASSERT_EQ(Platform::instance().name(), QStringLiteral("fake"));
    for (const HotKeyAction action : {HotKeyAction::keystrokes, HotKeyAction::timer}) {
        SCOPED_TRACE(rawValue(action).toStdString());
        EXPECT_FALSE(Features::isOn(action));
        Features::perform(action);
        EXPECT_TRUE(Features::isOn(action));
        Features::perform(action);
        EXPECT_FALSE(Features::isOn(action));
    }
    // Leaves the timer showing, so TearDown has to switch it off again.
    Features::perform(HotKeyAction::timer);
    EXPECT_TRUE(PresentationTimer::shared().isVisible());
}

TEST_F(FeaturesTest, APreferenceChangePlacesTheVisibleBubbleAgain)
{
    AppDelegate delegate({});
    delegate.launched();
    Features::perform(HotKeyAction::keystrokes);
    InputEvent key;
    key.type = InputEvent::Type::keyDown;
    key.keyCode = 8;
    key.modifiers = ModifierMask::control;
    // A key-down with a modifier gives the HUD something to show, so its panel exists and is
    // visible; the bubble starts 40 from the top of the screen.
    fake().fakeInput().inject(key);
    OverlayPanel* bubble = KeystrokeHUD::shared().panel();
    ASSERT_TRUE(bubble && bubble->isVisible());
    ASSERT_EQ(bubble->frame().y(), 40);

    Prefs::setString(Pref::ksPosition, QStringLiteral("topCenter"));
    // The move need not happen inside setString, so the frame is polled for up to a second until
    // it leaves y 40; the bubble must then end 40 above the screen's bottom edge.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bubble->frame().y() > 40; }, 1000));
    EXPECT_EQ(bubble->frame().y() + bubble->frame().height(), bubble->screen()->geometry().height() - 40);
}

TEST_F(FeaturesTest, PreviewsShowTheBubbleAndThePillInEachLook)
{
    QTemporaryDir dir;
    const PreviewRenderer::Result result = PreviewRenderer::render(dir.path());
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    const auto load = [&](const char* name) {
        // Each preview must be both listed in result.files and written as DIR/name.png.
        const QString path = dir.path() + u'/' + QString::fromLatin1(name) + u".png";
        EXPECT_TRUE(result.files.contains(path)) << name;
        return QImage(path);
    };
    const QImage shortcut = load("keystrokes-shortcut");
    const QImage text = load("keystrokes-text");
    const QImage running = load("timer-running");
    const QImage paused = load("timer-paused");
    const QImage overtime = load("timer-overtime");

    KeystrokeView view;
    view.setContent(QStringLiteral("Ctrl+C  Ctrl+V  Meta+Shift+4"), 24);
    // Previews are drawn at double density, so the shortcut preview must be exactly twice the
    // view's size hint for the same content.
    EXPECT_EQ(shortcut.size(), view.sizeHint() * 2) << "at double density";
    EXPECT_NE(text.size(), shortcut.size());
    // Just inside the left end of each capsule, on its fill.
    const auto fill = [](const QImage& pill) { return pill.pixelColor(2 * (6 + 16), 2 * (6 + 3)); };
    EXPECT_NEAR(fill(running).alphaF(), 0.88, 0.02);
    // The paused pill's fill is expected at 0.7 of the running alpha, 0.88 × 0.7 ≈ 0.62.
    EXPECT_NEAR(fill(paused).alphaF(), 0.88 * 0.7, 0.02);
    EXPECT_GT(fill(overtime).redF(), 0.9);
    EXPECT_GT(overtime.width(), running.width()) << "the overrun's +";
}

} // namespace
} // namespace scrivio
