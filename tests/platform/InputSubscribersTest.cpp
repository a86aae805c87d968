/*
 * Tests InputSubscribers, which pairs each handler with a set of wanted event types. It reports
 * the union of those sets through wanted() and calls its change callback when a subscription is
 * added or ended. Each delivered event goes only to handlers whose set includes its type. The
 * tests also end subscriptions from inside a handler during delivery, and drop a subscription
 * after the InputSubscribers that issued it is gone.
 */
#include "platform/InputSubscribers.h"

#include <QList>

#include <gtest/gtest.h>

namespace scrivio {
namespace {

// Builds an event with only its type set, since the handlers here look at nothing else.
InputEvent of(InputEvent::Type type)
{
    InputEvent event;
    event.type = type;
    return event;
}

TEST(InputSubscribersTest, EachSubscriberGetsTheTypesItAskedForWhileItsSubscriptionLives)
{
    int changes = 0;
    // The callback counts changes to the set of subscriptions, so two adds give 2 and one reset
    // gives 3.
    InputSubscribers subscribers([&] { ++changes; });
    QList<InputEvent::Type> keys, everything;
    auto keysOnly = subscribers.add(InputEvent::Type::keyDown, [&](const InputEvent& e) { keys.append(e.type); });
    auto all = subscribers.add(InputEvent::Type::keyDown | InputEvent::Type::motion,
                               [&](const InputEvent& e) { everything.append(e.type); });
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(subscribers.wanted(), InputEvent::Type::keyDown | InputEvent::Type::motion);

    // Motion is delivered first, so only the combined subscriber hears it and keys gets just the
    // later keyDown.
    subscribers.deliver(of(InputEvent::Type::motion));
    subscribers.deliver(of(InputEvent::Type::keyDown));
    EXPECT_EQ(keys, QList<InputEvent::Type>{InputEvent::Type::keyDown});
    EXPECT_EQ(everything, (QList<InputEvent::Type>{InputEvent::Type::motion, InputEvent::Type::keyDown}));

    // Resetting the handle is what ends the subscription, with no separate remove call.
    all.reset();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(subscribers.wanted(), InputEventTypes(InputEvent::Type::keyDown)) << "motion is no longer asked for";
    subscribers.deliver(of(InputEvent::Type::keyDown));
    EXPECT_EQ(everything.size(), 2);
    EXPECT_EQ(keys.size(), 2);
}

TEST(InputSubscribersTest, AHandlerMayEndSubscriptionsWhileAnEventIsDelivered)
{
    InputSubscribers subscribers;
    std::unique_ptr<InputMonitor::Subscription> first, second;
    int firstCalls = 0, secondCalls = 0;
    // The first ends both: the second must not hear the event it was ended during.
    first = subscribers.add(InputEvent::Type::keyDown, [&](const InputEvent&) {
        ++firstCalls;
        first.reset();
        second.reset();
    });
    second = subscribers.add(InputEvent::Type::keyDown, [&](const InputEvent&) { ++secondCalls; });
    // Both handles are gone after the first delivery, so the second delivery reaches no one and
    // firstCalls stays at 1.
    subscribers.deliver(of(InputEvent::Type::keyDown));
    subscribers.deliver(of(InputEvent::Type::keyDown));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST(InputSubscribersTest, ASubscriptionMayOutliveItsMonitor)
{
    std::unique_ptr<InputMonitor::Subscription> subscription;
    {
        InputSubscribers subscribers([] {});
        subscription = subscribers.add(InputEvent::Type::motion, [](const InputEvent&) {});
    }
    // The monitor is already destroyed here, so the test passes if ending the subscription does
    // not crash.
    subscription.reset(); // nothing to call back any more
    SUCCEED();
}

} // namespace
} // namespace scrivio
