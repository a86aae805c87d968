/*
 * Drives X11InputMonitor directly, with xdotool and raw key presses from the E2E helpers, and
 * records every InputEvent its subscription callback receives. The fixture holds one monitor, one
 * Recorder and the current subscription; subscribe() replaces that subscription, and resetting it
 * ends delivery. The tests check key codes, characters and modifiers, a modifier already held when
 * subscribing, repeat flags, button and wheel mapping, wheel modifiers without key events, and
 * motion that arrives only while subscribed to it. Each wait ends on a later event whose arrival
 * shows the earlier ones had their chance.
 */
#include "E2eSupport.h"
#include "core/hotkeys/KeyCombo.h"
#include "platform/x11/X11InputMonitor.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// The X11 input monitor on its own, on the private display of scripts/xsession.sh.
namespace scrivio::e2e {
namespace {

// X keycode used with pressKey/releaseKey, while kKeyC and kKeyS are the monitor's own codes as
// reported in InputEvent::keyCode.
constexpr quint8 kXKeycodeS = 39;
constexpr quint32 kKeyC = 8;
constexpr quint32 kKeyS = 1;

// Keeps every event in arrival order; of() filters by type and keeps that order.
struct Recorder {
    QList<InputEvent> events;
    QList<InputEvent> of(InputEvent::Type type) const
    {
        QList<InputEvent> matching;
        for (const InputEvent& e : events)
            if (e.type == type)
                matching.append(e);
        return matching;
    }
};

class InputMonitorE2eTest : public ::testing::Test {
protected:
    // Assigning destroys the previous subscription only after the new one exists, so for a moment
    // both are live.
    void subscribe(InputEventTypes types)
    {
        subscription = monitor.subscribe(types, [this](const InputEvent& e) { recorded.events.append(e); });
    }

    X11InputMonitor monitor;
    Recorder recorded;
    // Declared last so it is destroyed before recorded and monitor, which its callback and its
    // source refer to.
    std::unique_ptr<InputMonitor::Subscription> subscription;
};

TEST_F(InputMonitorE2eTest, KeysArriveWithTheirCodeCharactersAndModifiersEvenInsideOurOwnWindow)
{
    ASSERT_TRUE(monitor.isAvailable());
    // Typed into a window of this very process: one event each all the same.
    QLineEdit field;
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    // --sync waits until the field actually has focus before typing starts.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(field.winId())});
    subscribe(InputEvent::Type::keyDown | InputEvent::Type::keyUp);

    // These give four key-downs: Ctrl, C, Shift, S, so the letters sit at indices 1 and 3.
    typeKeys(QStringLiteral("ctrl+c"));
    typeKeys(QStringLiteral("shift+s"));
    ASSERT_TRUE(waitUntil([&] { return recorded.of(InputEvent::Type::keyUp).size() >= 4; }));
    const QList<InputEvent> downs = recorded.of(InputEvent::Type::keyDown);
    ASSERT_EQ(downs.size(), 4);
    EXPECT_EQ(downs[1].keyCode, kKeyC);
    EXPECT_EQ(downs[1].modifiers, ModifierMask::control);
    EXPECT_EQ(downs[1].charactersIgnoringModifiers, QStringLiteral("c"));
    EXPECT_EQ(downs[3].keyCode, kKeyS);
    EXPECT_EQ(downs[3].modifiers, ModifierMask::shift);
    EXPECT_EQ(downs[3].characters, QStringLiteral("S"));
    EXPECT_FALSE(downs[3].isRepeat);
    EXPECT_EQ(recorded.of(InputEvent::Type::keyUp).last().modifiers, 0u) << "Shift was let go first by xdotool";
}

TEST_F(InputMonitorE2eTest, AModifierHeldWhenTheSubscriptionBeganCountsOnlyUntilItIsLetGo)
{
    // As when a shortcut switches a feature on that listens to keys: its Ctrl is still down.
    constexpr quint8 kXKeycodeLeftCtrl = 37;
    // Ctrl goes down before the subscription exists; the first S must still report it as held.
    pressKey(kXKeycodeLeftCtrl);
    subscribe(InputEvent::Type::keyDown | InputEvent::Type::keyUp);
    pressKey(kXKeycodeS);
    releaseKey(kXKeycodeS);
    releaseKey(kXKeycodeLeftCtrl);
    typeKeys(QStringLiteral("s"));
    // Three key-ups: S, Ctrl and the plain s.
    ASSERT_TRUE(waitUntil([&] { return recorded.of(InputEvent::Type::keyUp).size() >= 3; }));
    const QList<InputEvent> downs = recorded.of(InputEvent::Type::keyDown);
    // Ctrl's own key-down came before subscribing, so only the two S presses are recorded.
    ASSERT_EQ(downs.size(), 2);
    EXPECT_EQ(downs[0].modifiers, ModifierMask::control) << "still held";
    EXPECT_EQ(downs[1].modifiers, 0u) << "let go since";
    EXPECT_EQ(downs[1].characters, QStringLiteral("s"));
}

TEST_F(InputMonitorE2eTest, AHeldKeyIsOnePressAndASecondPressWithoutReleaseIsARepeat)
{
    subscribe(InputEvent::Type::keyDown | InputEvent::Type::keyUp);
    // Two presses with no release in between: the second must be flagged as a repeat.
    pressKey(kXKeycodeS);
    pressKey(kXKeycodeS);
    releaseKey(kXKeycodeS);
    ASSERT_TRUE(waitUntil([&] { return !recorded.of(InputEvent::Type::keyUp).isEmpty(); }));
    const QList<InputEvent> downs = recorded.of(InputEvent::Type::keyDown);
    ASSERT_EQ(downs.size(), 2);
    EXPECT_FALSE(downs[0].isRepeat);
    EXPECT_TRUE(downs[1].isRepeat);
}

TEST_F(InputMonitorE2eTest, ButtonsAndEachWheelStepArriveOnce)
{
    subscribe(InputEvent::Type::buttonDown | InputEvent::Type::buttonUp | InputEvent::Type::scroll);
    movePointer({400, 400});
    // Buttons 1, 3 and 2 map to left, right and other; 4 and 5 must come only as scroll events,
    // which is why just three button-ups are awaited.
    for (const char* button : {"1", "3", "2", "4", "4", "5"})
        xdotool({QStringLiteral("click"), QString::fromLatin1(button)});
    // The last click's release is the sign that everything before it arrived.
    ASSERT_TRUE(waitUntil([&] { return recorded.of(InputEvent::Type::buttonUp).size() == 3; }));
    const QList<InputEvent> downs = recorded.of(InputEvent::Type::buttonDown);
    ASSERT_EQ(downs.size(), 3);
    EXPECT_EQ(downs[0].button, InputEvent::Button::left);
    EXPECT_EQ(downs[1].button, InputEvent::Button::right);
    EXPECT_EQ(downs[2].button, InputEvent::Button::other);
    // An extra click after the wheel steps gives a button-up to wait on, showing that the scroll
    // events before it were delivered.
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return recorded.of(InputEvent::Type::buttonUp).size() == 4; }));
    double steps = 0;
    for (const InputEvent& e : recorded.of(InputEvent::Type::scroll))
        steps += e.scrollSteps;
    EXPECT_EQ(steps, 1) << "two steps up, one down, none counted twice";
    EXPECT_EQ(recorded.of(InputEvent::Type::scroll).size(), 3);
}

TEST_F(InputMonitorE2eTest, TheWheelComesWithTheModifiersHeld)
{
    // Only the wheel, as the zoom asks: the keys' own events are not delivered.
    subscribe(InputEvent::Type::scroll);
    movePointer({400, 400});
    // Keys held around one wheel step, and the modifier mask that step must carry; alt is reported
    // as option.
    const struct {
        QStringList keys;
        quint32 expected;
    } rows[] = {
        {{QStringLiteral("ctrl"), QStringLiteral("alt")}, ModifierMask::control | ModifierMask::option},
        {{}, 0},
        {{QStringLiteral("shift")}, ModifierMask::shift},
        {{QStringLiteral("ctrl"), QStringLiteral("alt"), QStringLiteral("shift")},
         ModifierMask::control | ModifierMask::option | ModifierMask::shift},
        {{QStringLiteral("ctrl")}, ModifierMask::control},
    };
    int count = 0;
    for (const auto& row : rows) {
        if (!row.keys.isEmpty())
            xdotool(QStringList{QStringLiteral("keydown")} + row.keys);
        xdotool({QStringLiteral("click"), QStringLiteral("4")});
        if (!row.keys.isEmpty())
            xdotool(QStringList{QStringLiteral("keyup")} + row.keys);
        ++count;
        // Waiting for each row's event before the next keeps every scroll paired with the keys
        // held for it.
        ASSERT_TRUE(waitUntil([&] { return recorded.of(InputEvent::Type::scroll).size() == count; }));
        EXPECT_EQ(recorded.of(InputEvent::Type::scroll).last().modifiers, row.expected)
            << row.keys.join(u'+').toStdString();
    }
    // The held keys produce no key events, since only scroll was subscribed to.
    EXPECT_TRUE(recorded.of(InputEvent::Type::keyDown).isEmpty());
}

TEST_F(InputMonitorE2eTest, MotionOnlyWhileSubscribedToIt)
{
    // Subscribed to key-downs only; the s typed after the moves arrives last, so motion had its
    // chance to show up.
    subscribe(InputEvent::Type::keyDown);
    moveMouse({100, 100});
    moveMouse({200, 200});
    typeKeys(QStringLiteral("s"));
    ASSERT_TRUE(waitUntil([&] { return !recorded.events.isEmpty(); }));
    EXPECT_TRUE(recorded.of(InputEvent::Type::motion).isEmpty());

    subscribe(InputEvent::Type::motion);
    moveMouse({300, 300});
    EXPECT_TRUE(waitUntil([&] { return !recorded.of(InputEvent::Type::motion).isEmpty(); }));

    // Ending the subscription must stop motion even though another subscription on the same
    // monitor goes on receiving key-downs.
    subscription.reset();
    recorded.events.clear();
    auto other = monitor.subscribe(InputEvent::Type::keyDown, [&](const InputEvent& e) { recorded.events.append(e); });
    moveMouse({400, 400});
    typeKeys(QStringLiteral("s"));
    ASSERT_TRUE(waitUntil([&] { return !recorded.events.isEmpty(); }));
    EXPECT_TRUE(recorded.of(InputEvent::Type::motion).isEmpty()) << "the ended subscription hears nothing";
}

} // namespace
} // namespace scrivio::e2e
