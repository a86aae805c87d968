/*
 * Checks the cursor-highlight rules. CursorStyle::current turns stored preferences into a style,
 * with a fallback for each missing or unknown value. CursorTracker decides from move and button
 * times whether the highlight shows and how it fades. ClickBurst gives each click animation's look
 * and its frames over time. Tracker calls take the current time as an argument, so the tests step
 * time by hand.
 */
#include "core/Color.h"
#include "core/cursor/ClickBurst.h"
#include "core/cursor/CursorStyle.h"
#include "core/cursor/CursorTracker.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

namespace scrivio {
namespace {

class CursorStyleTest : public test::PrefsFixture {};

TEST_F(CursorStyleTest, EveryMissingValueHasItsFallback)
{
    // A store without the registered defaults: nothing is found anywhere.
    QTemporaryDir empty;
    // Pointing the store at an empty directory leaves out the registered defaults as well as any
    // stored value.
    Prefs::useConfigDir(empty.path());
    const CursorStyle style = CursorStyle::current();
    EXPECT_EQ(style.shape, HighlightShape::circle);
    EXPECT_EQ(style.size, 0);
    EXPECT_EQ(hexString(style.color), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(style.opacity, 0);
    EXPECT_EQ(style.borderStyle, BorderStyle::none) << "hlBorder reads as off";
    EXPECT_FALSE(style.glow);
    EXPECT_EQ(style.clickAnimation, ClickAnimation::ripple);
    EXPECT_EQ(hexString(style.leftColor), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(hexString(style.rightColor), QStringLiteral("#FFFFFF"));
    EXPECT_FALSE(style.onlyOnClick);
    EXPECT_FALSE(style.hideWhenInactive);
    EXPECT_EQ(style.spotShape, HighlightShape::circle);
    EXPECT_EQ(style.spotSize, 0);
    EXPECT_EQ(style.spotOpacity, 0);
}

TEST_F(CursorStyleTest, StoredValuesAndTheFallbacksOfUnreadableOnes)
{
    const struct {
        const char* what;
        std::function<void()> store;
        std::function<bool(const CursorStyle&)> holds;
    } cases[] = {
        {"the registered defaults", [] {},
         [](const CursorStyle& s) {
             return s.size == 60 && hexString(s.color) == u"#FFD60A" && s.borderStyle == BorderStyle::solid && s.glow &&
                    hexString(s.rightColor) == u"#FF453A" && s.spotSize == 220;
         }},
        {"an unknown shape is a circle", [] { Prefs::setString(Pref::hlShape, QStringLiteral("hexagon")); },
         [](const CursorStyle& s) { return s.shape == HighlightShape::circle; }},
        {"a known shape", [] { Prefs::setString(Pref::spShape, QStringLiteral("rhombus")); },
         [](const CursorStyle& s) { return s.spotShape == HighlightShape::rhombus; }},
        {"border off: none whatever the style says",
         [] {
             Prefs::setBool(Pref::hlBorder, false);
             Prefs::setString(Pref::hlBorderStyle, QStringLiteral("dashed"));
         },
         [](const CursorStyle& s) { return s.borderStyle == BorderStyle::none; }},
        {"border on, unknown style: solid",
         [] {
             Prefs::setBool(Pref::hlBorder, true);
             Prefs::setString(Pref::hlBorderStyle, QStringLiteral("wavy"));
         },
         [](const CursorStyle& s) { return s.borderStyle == BorderStyle::solid; }},
        {"border on, dashed",
         [] {
             Prefs::setBool(Pref::hlBorder, true);
             Prefs::setString(Pref::hlBorderStyle, QStringLiteral("dashed"));
         },
         [](const CursorStyle& s) { return s.borderStyle == BorderStyle::dashed; }},
        {"an unknown click animation is a ripple", [] { Prefs::setString(Pref::hlClickAnim, QStringLiteral("boom")); },
         [](const CursorStyle& s) { return s.clickAnimation == ClickAnimation::ripple; }},
        {"no animation", [] { Prefs::setString(Pref::hlClickAnim, QStringLiteral("none")); },
         [](const CursorStyle& s) { return s.clickAnimation == ClickAnimation::none; }},
    };
    // Each case starts from a reset store with the defaults registered again, so values set by one
    // case never reach the next.
    for (const auto& c : cases) {
        Prefs::resetAll();
        Prefs::registerDefaults();
        c.store();
        EXPECT_TRUE(c.holds(CursorStyle::current())) << c.what;
    }
}

TEST(CursorTrackerTest, WhenTheHighlightShows)
{
    CursorStyle onlyOnClick;
    onlyOnClick.onlyOnClick = true;
    CursorStyle atRest;
    atRest.hideWhenInactive = true;
    CursorStyle both = onlyOnClick;
    both.hideWhenInactive = true;

    // Hide-when-inactive hides only after more than 1.5 s without a move, and only-on-click needs
    // a held button; a held button keeps the highlight shown under either rule.
    const struct {
        const char* what;
        CursorStyle style;
        double sinceMove;
        bool pressed;
        bool visible;
    } cases[] = {
        {"plain", {}, 10, false, true},
        {"only on click, no button", onlyOnClick, 0, false, false},
        {"only on click, a button held", onlyOnClick, 0, true, true},
        {"at rest 1.5 s: not yet", atRest, 1.5, false, true},
        {"at rest just over 1.5 s", atRest, 1.51, false, false},
        {"at rest, a button held keeps it", atRest, 5, true, true},
        {"both, held at rest", both, 5, true, true},
        {"both, moving, no button", both, 0, false, false},
    };
    // Every case starts with a move at 100 s, so sinceMove is the time since the last move.
    for (const auto& c : cases) {
        CursorTracker tracker(100);
        tracker.moveTo({10, 10}, 100);
        if (c.pressed)
            tracker.press(CursorTracker::Button::left);
        EXPECT_EQ(tracker.wantsVisible(c.style, 100 + c.sinceMove), c.visible) << c.what;
    }
}

TEST(CursorTrackerTest, FadesOverAQuarterSecondAndTurnsBackFromWhereItStands)
{
    CursorStyle onlyOnClick;
    onlyOnClick.onlyOnClick = true;
    CursorTracker tracker(0);
    // With only-on-click and no button held, the highlight fades out over 0.25 s and is halfway at
    // 0.125 s, opacity 0.5.
    EXPECT_EQ(tracker.highlightOpacity(onlyOnClick, 0), 1) << "the fade starts from shown";
    EXPECT_NEAR(tracker.highlightOpacity(onlyOnClick, 0.125), 0.5, 1e-9);
    EXPECT_TRUE(tracker.isFading(0.125));
    tracker.press(CursorTracker::Button::left);
    // The press turns the fade round from 0.5 instead of jumping: opacity is 0.75 at 0.25 s and
    // full by 0.4 s.
    EXPECT_NEAR(tracker.highlightOpacity(onlyOnClick, 0.125), 0.5, 1e-9) << "a press turns the fade round";
    EXPECT_NEAR(tracker.highlightOpacity(onlyOnClick, 0.25), 0.75, 1e-9);
    EXPECT_EQ(tracker.highlightOpacity(onlyOnClick, 0.4), 1);
    EXPECT_FALSE(tracker.isFading(0.4));
}

TEST(CursorTrackerTest, TheRestDeadlineFollowsTheLastMove)
{
    CursorStyle atRest;
    atRest.hideWhenInactive = true;
    CursorTracker tracker(0);
    // The tracker starts at the origin, so moving there reports no move and the last move stays at
    // time 0.
    EXPECT_FALSE(tracker.moveTo({}, 1)) << "the same place is no move";
    // The deadline is the last move plus 1.5 s: 0 + 1.5 here, and 2 + 1.5 after the move below.
    EXPECT_EQ(tracker.restDeadline(atRest, 1), 1.5);
    EXPECT_TRUE(tracker.moveTo({5, 5}, 2));
    EXPECT_EQ(tracker.restDeadline(atRest, 2), 3.5);
    tracker.press(CursorTracker::Button::right);
    EXPECT_FALSE(tracker.restDeadline(atRest, 2)) << "a held button keeps it shown";
    EXPECT_FALSE(tracker.restDeadline({}, 2)) << "nothing to wait for without the rule";
}

TEST(ClickBurstTest, EachAnimationsLook)
{
    const QColor c(10, 132, 255);
    // With no animation chosen there is no burst at all.
    EXPECT_FALSE(ClickBurst::of(ClickAnimation::none, 60, c));
    const struct {
        ClickAnimation animation;
        double side, fillAlpha;
        bool stroked;
        double lineWidth, endScale, duration;
    } rows[] = {
        {ClickAnimation::ripple, 60, 0.25, true, 2.5, 2.2, 0.45},
        {ClickAnimation::pulse, 36, 0.6, false, 0, 1.8, 0.35},
        {ClickAnimation::ring, 60, 0, true, 4, 1.6, 0.45},
    };
    for (const auto& row : rows) {
        const std::optional<ClickBurst> burst = ClickBurst::of(row.animation, 60, c);
        ASSERT_TRUE(burst);
        EXPECT_DOUBLE_EQ(burst->side, row.side);
        EXPECT_NEAR(burst->fill.alphaF(), row.fillAlpha, 0.01);
        EXPECT_EQ(burst->stroke.has_value(), row.stroked);
        EXPECT_EQ(burst->lineWidth, row.lineWidth);
        EXPECT_EQ(burst->endScale, row.endScale);
        EXPECT_EQ(burst->duration, row.duration);
    }
}

TEST(ClickBurstTest, GrowsFadesAndEnds)
{
    const ClickBurst ripple = *ClickBurst::of(ClickAnimation::ripple, 60, Qt::blue);
    const auto start = ripple.frameAt(0);
    ASSERT_TRUE(start);
    EXPECT_DOUBLE_EQ(start->scale, 0.4);
    EXPECT_DOUBLE_EQ(start->opacity, 1);
    const auto middle = ripple.frameAt(0.225);
    ASSERT_TRUE(middle);
    // Halfway through the ripple's 0.45 s, a linear scale would be 0.4 + 0.9 = 1.3, so the check
    // requires more than that.
    EXPECT_GT(middle->scale, 0.4 + (2.2 - 0.4) / 2) << "ease-out: past half way at half time";
    EXPECT_LT(middle->opacity, 0.5);
    // The end time itself already yields no frame, and so does any time before the start.
    EXPECT_FALSE(ripple.frameAt(0.45)) << "gone once its time is up";
    EXPECT_FALSE(ripple.frameAt(-0.01));
}

} // namespace
} // namespace scrivio
