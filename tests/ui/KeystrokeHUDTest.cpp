/*
 * Tests the keystroke display and its bubble view. They cover switching on and off, the warning
 * when the input monitor is unavailable, how long a bubble stays and fades, which keys each mode
 * shows, where the bubble sits, the window's flags and shape, and how the window grows. The
 * fixture builds the toast and the HUD on the test's manual timing, so each time.advance runs
 * their timers. Keys go in through the fake input monitor, and the HUD only receives them while it
 * has asked for key-down events.
 */
#include "ui/keystrokes/KeystrokeHUD.h"

#include "core/annotate/AnnotationModel.h"
#include "core/hotkeys/KeyCombo.h"
#include "core/settings/Prefs.h"
#include "platform/fake/FakePlatform.h"
#include "support/FakePlatformFixture.h"
#include "support/ManualTime.h"
#include "support/QuietOffscreen.h"
#include "support/TestSupport.h"
#include "ui/keystrokes/KeystrokeView.h"
#include "ui/overlay/OverlayPanel.h"
#include "ui/toast/Toast.h"
#include "ui/toast/ToastView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace scrivio {
namespace {

// Key codes the tests inject; kA is always paired with typed characters to stand for plain typing.
constexpr quint32 kC = 8, kV = 9, kA = 0, kEsc = 53;

// The keystroke display on two offscreen displays side by side (two-screens.json), fed by the fake
// input monitor, with a clock the test moves.
class KeystrokeHUDTest : public test::FakePlatformFixture {
protected:
    void SetUp() override
    {
        FakePlatformFixture::SetUp();
        // The toast gets the manual timing before the HUD is built, so the "Keystrokes" toasts and
        // the bubble's fade follow the same clock.
        Toast::resetForTesting(time.timing());
        hud = std::make_unique<KeystrokeHUD>(time.timing());
    }
    void TearDown() override
    {
        // The HUD goes first, while the toast and the fake platform it was built against still
        // exist; teardown runs in the reverse order of SetUp.
        hud.reset();
        Toast::resetForTesting();
        FakePlatformFixture::TearDown();
    }

    // Builds a key-down event with optional modifiers and typed characters and injects it into the
    // fake input monitor, which passes it on only if the HUD currently wants key-down events.
    void press(quint32 keyCode, quint32 modifiers = 0, const char* characters = "")
    {
        InputEvent event;
        event.type = InputEvent::Type::keyDown;
        event.keyCode = keyCode;
        event.modifiers = modifiers;
        event.characters = QString::fromUtf8(characters);
        fake->fakeInput().inject(event);
    }
    // The panel is only created for the first bubble, so this is false both before any bubble and
    // after a fade.
    bool bubbleShown() const { return hud->panel() && hud->panel()->isVisible(); }
    double opacity() const { return hud->panel()->windowOpacity(); }
    static QString toastText()
    {
        OverlayPanel* panel = Toast::panel();
        // An empty string means no toast is showing, which lets tests check that a toast has gone.
        const auto* view = panel && panel->isVisible() ? panel->findChild<ToastView*>() : nullptr;
        return view ? view->text() : QString();
    }
    // Assumes a toast panel exists; call it only after a toast has been shown.
    static QString toastSymbol() { return Toast::panel()->findChild<ToastView*>()->symbol(); }

    test::QuietOffscreen quiet;
    test::ManualTime time;
    std::unique_ptr<KeystrokeHUD> hud;
};

TEST_F(KeystrokeHUDTest, OnListensForKeysAndOffStopsAndHidesAtOnce)
{
    // While off, the HUD asks the input monitor for no event types at all.
    EXPECT_TRUE(fake->fakeInput().wanted() == InputEventTypes()) << "nobody listens while off";
    hud->setEnabled(true);
    EXPECT_TRUE(hud->isEnabled());
    EXPECT_EQ(toastText(), QStringLiteral("Keystrokes"));
    EXPECT_EQ(toastSymbol(), QStringLiteral("keyboard"));
    EXPECT_TRUE(fake->fakeInput().wanted() == InputEventTypes(InputEvent::Type::keyDown));

    press(kC, ModifierMask::control);
    ASSERT_TRUE(bubbleShown());
    // Switching off hides the bubble at once, with no fade, and clears its text.
    hud->setEnabled(false);
    EXPECT_FALSE(bubbleShown()) << "no fade";
    EXPECT_TRUE(hud->content().text().isEmpty());
    EXPECT_EQ(toastText(), QStringLiteral("Keystrokes hidden"));
    EXPECT_TRUE(fake->fakeInput().wanted() == InputEventTypes());
    // Once off, injected keys no longer reach the HUD, so no bubble appears.
    press(kV, ModifierMask::control);
    EXPECT_FALSE(bubbleShown());

    // Switching on again reuses the window of the first bubble.
    OverlayPanel* first = hud->panel();
    // The window created for the first bubble survives switching off and is shown again for the
    // next key.
    hud->setEnabled(true);
    press(kV, ModifierMask::control);
    EXPECT_EQ(hud->panel(), first);
    EXPECT_EQ(hud->view()->text(), QStringLiteral("Ctrl+V"));
}

TEST_F(KeystrokeHUDTest, WithoutTheInputMonitorAWarningShowsAndItStaysOff)
{
    // Toasts are switched off here to show that the permission warning ignores that setting.
    Prefs::setBool(Pref::showToasts, false);
    fake->fakeInput().setAvailable(false);
    hud->setEnabled(true);
    EXPECT_FALSE(hud->isEnabled());
    EXPECT_EQ(toastText(), QStringLiteral("Allow Scrivio in Accessibility to show keystrokes"));
    EXPECT_EQ(toastSymbol(), Toast::warningSymbol) << "shown although toasts are off";
    EXPECT_TRUE(fake->fakeInput().wanted() == InputEventTypes());
    // 2.9 s is just under the warning's three seconds, so it must still be visible.
    time.advance(2.9);
    EXPECT_FALSE(toastText().isEmpty()) << "a warning stays three seconds";
}

TEST_F(KeystrokeHUDTest, TheBubbleStaysForTheDurationButHalfASecondAtLeastThenFades)
{
    const struct {
        double duration;
        double stays;
    } rows[] = {{1.6, 1.6}, {0.2, 0.5}, {0.5, 0.5}, {-1, 0.5}, {3, 3}};
    hud->setEnabled(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.duration);
        Prefs::setDouble(Pref::ksDuration, row.duration);
        press(kEsc);
        ASSERT_TRUE(bubbleShown());
        // Just before the stay ends the bubble is still fully opaque; half a fade later it is near
        // 0.5, and after the other half it is hidden with its text cleared.
        time.advance(row.stays - 0.01);
        EXPECT_TRUE(bubbleShown());
        EXPECT_EQ(opacity(), 1);
        time.advance(0.01 + KeystrokeHUD::kFadeDuration / 2);
        EXPECT_TRUE(bubbleShown());
        EXPECT_NEAR(opacity(), 0.5, 0.1) << "half way through the fade";
        time.advance(KeystrokeHUD::kFadeDuration / 2);
        EXPECT_FALSE(bubbleShown());
        EXPECT_TRUE(hud->content().text().isEmpty()) << "the next key starts a new bubble";
    }
}

TEST_F(KeystrokeHUDTest, AKeyDuringTheFadeBringsTheBubbleBackAndTheOldFadeDoesNotHideIt)
{
    Prefs::setDouble(Pref::ksDuration, 1);
    hud->setEnabled(true);
    press(kC, ModifierMask::control);
    // With a one-second stay, 1.2 s lands inside the fade, so opacity has already dropped below 1.
    time.advance(1 + 0.2);
    ASSERT_LT(opacity(), 1);
    // A key during the fade restores full opacity and appends to the old text, separated by two
    // spaces.
    press(kV, ModifierMask::control);
    EXPECT_EQ(opacity(), 1);
    EXPECT_EQ(hud->view()->text(), QStringLiteral("Ctrl+C  Ctrl+V"));
    time.advance(0.3); // the old fade would have ended
    EXPECT_TRUE(bubbleShown());
    EXPECT_EQ(opacity(), 1);
    // At 1.3 s after the second key, that key's own one-second stay and its fade have both run
    // out.
    time.advance(0.7 + 0.3);
    EXPECT_FALSE(bubbleShown());
}

TEST_F(KeystrokeHUDTest, ShortcutsOnlyByDefaultAndEverythingInAllMode)
{
    hud->setEnabled(true);
    // In the default mode, plain characters with no modifier never create a panel.
    for (const char* c : {"h", "i"})
        press(kA, 0, c);
    EXPECT_FALSE(hud->panel()) << "typing shows nothing by default";

    Prefs::setString(Pref::ksMode, QStringLiteral("all"));
    press(kA, 0, "h");
    // In "all" mode, typed characters join with no separator, and a shortcut that follows replaces
    // the typed text rather than being appended to it.
    press(kA, 0, "i");
    EXPECT_EQ(hud->view()->text(), QStringLiteral("hi"));
    press(kC, ModifierMask::control);
    EXPECT_EQ(hud->view()->text(), QStringLiteral("Ctrl+C"));

    // An unrecognised mode behaves like the default, so "x" is ignored and the last shortcut stays
    // on show.
    Prefs::setString(Pref::ksMode, QStringLiteral("everything"));
    press(kA, 0, "x");
    EXPECT_EQ(hud->view()->text(), QStringLiteral("Ctrl+C")) << "an unknown mode is shortcutsOnly";
}

TEST_F(KeystrokeHUDTest, TheBubbleSitsFortyPointsInOnTheDisplayUnderThePointer)
{
    hud->setEnabled(true);
    const struct {
        const char* position;
        QPointF pointer;
        double x; // of the window's left edge; NaN: centred on this
        double centreX;
        double y; // of its bottom edge, y up; NaN: its top edge 40 below the top
    } rows[] = {
        {"bottomCenter", {500, 500}, NAN, 960, 40}, {"bottomLeft", {500, 500}, 40, NAN, 40},
        {"topCenter", {500, 500}, NAN, 960, NAN},   {"bottomCenter", {2500, 500}, NAN, 2880, 40},
        {"bottomLeft", {2500, 500}, 1960, NAN, 40}, {"topCenter", {2500, 500}, NAN, 2880, NAN},
        {"nowhere", {2500, 500}, NAN, 2880, 40},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.position);
        Prefs::setString(Pref::ksPosition, QString::fromLatin1(row.position));
        fake->fakeWindows().setPointer(row.pointer);
        press(kC, ModifierMask::control);
        const QRectF frame = hud->bubbleFrame();
        // The bubble is exactly the view's size hint and always lies inside the panel's frame,
        // which may be wider.
        EXPECT_EQ(frame.size(), QSizeF(hud->view()->sizeHint()));
        EXPECT_TRUE(hud->panel()->frame().contains(frame));
        if (std::isnan(row.x))
            EXPECT_NEAR(frame.center().x(), row.centreX, 0.5);
        else
            EXPECT_EQ(frame.x(), row.x);
        if (std::isnan(row.y))
            EXPECT_EQ(frame.y() + frame.height(), 1080 - 40);
        else
            EXPECT_EQ(frame.y(), row.y);
    }
    // The pointer is still at x 2500 from the last row, so the right edge is 40 in from the second
    // display's right edge at 3840.
    Prefs::setString(Pref::ksPosition, QStringLiteral("bottomRight"));
    press(kC, ModifierMask::control);
    const QRectF frame = hud->bubbleFrame();
    EXPECT_EQ(frame.x() + frame.width(), 3840 - 40);
}

TEST_F(KeystrokeHUDTest, APreferenceChangePlacesAVisibleBubbleAgain)
{
    hud->setEnabled(true);
    press(kC, ModifierMask::control);
    ASSERT_EQ(hud->bubbleFrame().y(), 40);
    Prefs::setString(Pref::ksPosition, QStringLiteral("topCenter"));
    // placeAgain moves a bubble that is showing to the newly chosen position.
    hud->placeAgain();
    EXPECT_EQ(hud->bubbleFrame().y() + hud->bubbleFrame().height(), 1080 - 40);

    time.advance(5);
    ASSERT_FALSE(bubbleShown());
    Prefs::setString(Pref::ksPosition, QStringLiteral("bottomCenter"));
    // Once the bubble has faded, placeAgain must not bring it back.
    hud->placeAgain();
    EXPECT_FALSE(bubbleShown()) << "a hidden bubble stays hidden";
}

TEST_F(KeystrokeHUDTest, AClickThroughFloatingWindowShapedToTheBubbleWithoutACompositor)
{
    hud->setEnabled(true);
    press(kC, ModifierMask::control);
    OverlayPanel* panel = hud->panel();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Scrivio keystrokes"));
    const FakeWindowSystem::Record record = fake->fakeWindows().record(panel->windowHandle());
    // The panel floats above other windows, lets clicks through, stays visible in screen
    // recordings and never takes the keyboard.
    EXPECT_EQ(record.level, Level::floating);
    EXPECT_TRUE(record.clickThrough);
    EXPECT_FALSE(record.neverCaptured) << "recordings show the keys";
    // While a compositor is present, no visible shape is set and the translucent window blends on
    // its own.
    EXPECT_TRUE(record.visibleShape.isEmpty()) << "with a compositor the window blends";
    EXPECT_EQ(fake->fakeWindows().keyboardWindow(), nullptr);

    fake->fakeWindows().setCompositor(false);
    // Without a compositor, the next bubble sets the window's visible shape to the rounded bubble:
    // the margin and the corner points are left out, while the centre and the middle of the top
    // edge are kept.
    press(kV, ModifierMask::control);
    const QRegion shape = fake->fakeWindows().record(panel->windowHandle()).visibleShape;
    const QRectF bubble = hud->view()->bubble();
    EXPECT_FALSE(shape.contains(QPoint(2, 2))) << "the margin";
    EXPECT_FALSE(shape.contains(bubble.topLeft().toPoint() + QPoint(1, 1))) << "a rounded corner";
    EXPECT_TRUE(shape.contains(bubble.center().toPoint()));
    EXPECT_TRUE(shape.contains(QPoint(bubble.center().x(), bubble.top() + 1)));
    EXPECT_EQ(shape.boundingRect(), bubble.toAlignedRect());
}

TEST_F(KeystrokeHUDTest, TheWindowKeepsItsSizeWhileTheBubbleFitsAndGrowsWithRoomToSpare)
{
    Prefs::setString(Pref::ksMode, QStringLiteral("all"));
    hud->setEnabled(true);
    press(kA, 0, "a");
    // On a fresh showing, the window frame equals the bubble frame exactly.
    EXPECT_EQ(hud->panel()->frame(), hud->bubbleFrame()) << "shown afresh, the window fits the bubble";

    QList<QSizeF> sizes{hud->panel()->frame().size()};
    // Each letter widens the bubble, which must stay centred on the first display (x 960) with its
    // bottom 40 up. A new window size is recorded only when the frame actually changes.
    for (const char* c : {"b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"}) {
        press(kA, 0, c);
        const QRectF bubble = hud->bubbleFrame();
        EXPECT_NEAR(bubble.center().x(), 960, 1) << c;
        EXPECT_EQ(bubble.y(), 40) << c;
        EXPECT_TRUE(hud->panel()->frame().contains(bubble)) << c;
        if (hud->panel()->frame().size() != sizes.last())
            sizes << hud->panel()->frame().size();
    }
    // At most four sizes across fifteen widenings shows the window grows with room to spare rather
    // than at every key.
    EXPECT_LE(sizes.size(), 4) << "fifteen wider bubbles, a few sizes of window";
    press(kC, ModifierMask::control);
    EXPECT_EQ(hud->panel()->frame().size(), sizes.last()) << "nor does it shrink while shown";

    // After five seconds the bubble has faded, so the next bubble starts with a window fitted to
    // it again.
    time.advance(5);
    press(kV, ModifierMask::control);
    EXPECT_EQ(hud->panel()->frame(), hud->bubbleFrame()) << "after the fade it fits again";

    Prefs::setString(Pref::ksPosition, QStringLiteral("bottomLeft"));
    for (const char* c : {"a", "b", "c"}) {
        press(kA, 0, c);
        // With a left position, the bubble stays pinned at x 40 even though the window is wider
        // than it.
        EXPECT_EQ(hud->bubbleFrame().x(), 40) << "a wider window keeps the bubble at its left end";
    }
}

TEST(KeystrokeViewTest, EveryMeasureFollowsTheFontSize)
{
    for (const double size : {24.0, 48.0}) {
        SCOPED_TRACE(size);
        KeystrokeView view;
        view.setContent(QStringLiteral("Ctrl+C"), size);
        view.resize(view.sizeHint());
        // These are the font and weight the view is expected to use, so the expected sizes below
        // can be recomputed from the same metrics.
        QFont font = fontFor(TextDesign::rounded, size, false);
        font.setWeight(QFont::DemiBold);
        const QFontMetricsF metrics(font);
        // Width is the text advance plus the font size plus 24, and height is the line height plus
        // 0.44 of the size plus 24, both rounded up. The 24 matches the 12-point margin on each
        // side of the bubble; for example, at size 24 the width is the advance plus 48.
        EXPECT_EQ(view.sizeHint().width(), std::ceil(metrics.horizontalAdvance(QStringLiteral("Ctrl+C")) + size + 24));
        EXPECT_EQ(view.sizeHint().height(), std::ceil(metrics.height() + 0.44 * size + 24));
        EXPECT_EQ(view.bubble(), QRectF(view.rect()).adjusted(12, 12, -12, -12));
    }
    KeystrokeView empty;
    empty.setContent(QString(), 24);
    KeystrokeView space;
    space.setContent(QStringLiteral(" "), 24);
    // Empty content is measured as if it held a single space, so an empty bubble does not
    // collapse.
    EXPECT_EQ(empty.sizeHint(), space.sizeHint()) << "an empty bubble keeps the room of a space";
}

TEST(KeystrokeViewTest, AWiderViewHoldsTheBubbleAtOneEndOrInTheMiddle)
{
    KeystrokeView view;
    view.setContent(QStringLiteral("Esc"), 24);
    const QSize fit = view.sizeHint();
    // The view is 100 wider than its fit, so the bubble's area sits at x 0, 50 or 100 depending on
    // the alignment.
    view.resize(fit.width() + 100, fit.height());
    const struct {
        Qt::Alignment alignment;
        int x;
    } rows[] = {{Qt::AlignLeft, 0}, {Qt::AlignHCenter, 50}, {Qt::AlignRight, 100}};
    for (const auto& row : rows) {
        view.setAlignment(row.alignment);
        EXPECT_EQ(view.bubbleArea(), QRect(QPoint(row.x, 0), fit));
        const QImage image = view.grab().toImage();
        EXPECT_GT(qAlpha(image.pixel(view.bubble().center().toPoint())), 200);
        // The clear pixel is checked on the side away from the bubble: near the right edge when
        // left-aligned, otherwise one pixel in from the left.
        const int outside = row.x == 0 ? view.width() - 2 : 1;
        EXPECT_EQ(qAlpha(image.pixel(outside, fit.height() / 2)), 0) << "clear beside the bubble";
    }
}

TEST(KeystrokeViewTest, ADarkTranslucentBubbleWithWhiteTextAndAShadowBelow)
{
    KeystrokeView view;
    view.setContent(QStringLiteral("Ctrl+Shift+Z"), 24);
    view.resize(view.sizeHint());
    const QImage image = view.grab().toImage();
    const QRectF bubble = view.bubble();

    // Inside the padding, left of the text: only the fill.
    const QColor fill = image.pixelColor(QPoint(bubble.x() + 6, bubble.center().y()));
    // The fill at 0.88, with the shadow (0.3 at most) showing through the rest.
    EXPECT_GE(fill.alphaF(), 0.88 - 0.01);
    // The upper bound allows the shadow, at most 0.3, to cover the remaining 0.12 of the fill's
    // coverage, plus a rounding tolerance.
    EXPECT_LE(fill.alphaF(), 0.88 + 0.12 * 0.3 + 0.01);
    EXPECT_NEAR(fill.redF(), 0.08, 0.02);
    // The text is white.
    int white = 0;
    // Counts nearly white pixels along the bubble's middle row, inside the 12-point padding, to
    // show the text is drawn in white.
    for (int x = bubble.x() + 12; x < bubble.right() - 12; ++x)
        white += image.pixelColor(x, bubble.center().y()).lightnessF() > 0.9 ? 1 : 0;
    EXPECT_GT(white, 5);
    // The shadow falls 3 points down: darker below the bubble than above it.
    const int x = bubble.center().x();
    // Sampled 4 points beyond each edge: the shadow is offset downward, so more alpha is expected
    // below the bubble than above it.
    const int below = qAlpha(image.pixel(x, bubble.bottom() + 4));
    const int above = qAlpha(image.pixel(x, bubble.top() - 4));
    EXPECT_GT(below, above);
    EXPECT_GT(below, 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the margin's corner is clear";
}

} // namespace
} // namespace scrivio
