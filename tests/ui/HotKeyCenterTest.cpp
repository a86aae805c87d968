/*
 * Checks how the shared hot key center grabs key combinations through a fake grabber, delivers
 * pressed actions and reports the ones it could not grab. Each test installs a fresh fake
 * platform. The test installs a handler on the singleton center that appends every delivered
 * action to m_delivered. Delivery is queued, so tests call processEvents before looking at the
 * list. loggedBy captures stdout with the logging environment variable set, so the exact failure
 * line can be compared.
 */
#include "ui/hotkeys/HotKeyCenter.h"

#include "core/hotkeys/HotKeyStore.h"
#include "core/settings/Prefs.h"
#include "platform/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

namespace scrivio {
namespace {

constexpr quint32 ctrlAlt = 0x1800;

class HotKeyCenterTest : public test::PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        auto platform = std::make_unique<FakePlatform>();
        // The raw pointer is taken before the platform's ownership moves into Platform, which then
        // keeps the grabber alive.
        m_grabber = &platform->fakeHotKeys();
        Platform::setInstance(std::move(platform));
        // The center is a process-wide singleton, so each test installs the handler and replaces
        // onAction again.
        center().installHandler();
        center().onAction = [this](HotKeyAction action) { m_delivered.append(action); };
    }
    void TearDown() override
    {
        // Cleared so the singleton never calls into a fixture that is being destroyed.
        center().onAction = nullptr;
        // Unset again in case a failing step left it set.
        qunsetenv("QUELVIX_STDOUT");
        PrefsFixture::TearDown();
    }
    static HotKeyCenter& center() { return HotKeyCenter::shared(); }

    // Runs the shortcut writes and registrations in `step` and returns what they logged.
    static std::string loggedBy(const std::function<void()>& step)
    {
        // Set before capturing starts, so every log line the step writes lands in the captured
        // output.
        qputenv("QUELVIX_STDOUT", "");
        testing::internal::CaptureStdout();
        step();
        std::string output = testing::internal::GetCapturedStdout();
        qunsetenv("QUELVIX_STDOUT");
        return output;
    }

    FakeHotKeyGrabber* m_grabber = nullptr;
    QList<HotKeyAction> m_delivered;
};

TEST_F(HotKeyCenterTest, GrabsEveryDefaultAndDeliversOnALaterTurnOfTheEventLoop)
{
    EXPECT_EQ(loggedBy([] { center().registerAll(); }), "");
    EXPECT_TRUE(center().failures.isEmpty());
    // Eleven grabs, one per action; the loop checks that each id holds its default combination.
    ASSERT_EQ(m_grabber->grabs().size(), 11);
    for (const auto& action : enumCases<HotKeyAction>()) {
        const int id = static_cast<int>(action.value);
        EXPECT_EQ(m_grabber->grabs().value(id), HotKeyActions::defaultCombo(action.value)) << id;
    }

    // press returns true only when some grab matches the combination.
    ASSERT_TRUE(m_grabber->press(KeyCombo{46, ctrlAlt}));
    // Nothing has been delivered yet because delivery waits for the event loop.
    EXPECT_TRUE(m_delivered.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_delivered, QList<HotKeyAction>{HotKeyAction::timer});

    // 11 and -1 are ids with no grab and are ignored, so only the screenshot is delivered after
    // the timer.
    m_grabber->press(11);
    m_grabber->press(-1);
    m_grabber->press(static_cast<int>(HotKeyAction::screenshot));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_delivered, (QList<HotKeyAction>{HotKeyAction::timer, HotKeyAction::screenshot}));
}

TEST_F(HotKeyCenterTest, ACombinationTakenElsewhereFailsOnlyItsAction)
{
    center().registerAll();
    // Writing a shortcut registers again by itself; the later action loses the shared combination.
    EXPECT_EQ(loggedBy([] {
                  HotKeyStore::set(KeyCombo{6, ctrlAlt}, HotKeyAction::timer);
              }),
              "[Quelvix] hotkeys failed: [\"timer\"]\n");
    // The timer's new combination is the one zoom holds, so only the timer fails and ten grabs
    // remain.
    EXPECT_EQ(center().failures, QList<HotKeyAction>{HotKeyAction::timer});
    EXPECT_EQ(m_grabber->grabs().size(), 10);

    // Another client holding the annotate default makes it fail too. The log and the failure list
    // name annotate before timer.
    m_grabber->setHeldByOtherClients({HotKeyActions::defaultCombo(HotKeyAction::annotate)});
    EXPECT_EQ(loggedBy([] { center().registerAll(); }), "[Quelvix] hotkeys failed: [\"annotate\", \"timer\"]\n");
    EXPECT_EQ(center().failures, (QList<HotKeyAction>{HotKeyAction::annotate, HotKeyAction::timer}));

    ASSERT_TRUE(m_grabber->press(KeyCombo{6, ctrlAlt}));
    ASSERT_TRUE(m_grabber->press(HotKeyActions::defaultCombo(HotKeyAction::highlight)));
    QCoreApplication::processEvents();
    // The shared combination still fires zoom, and the highlight default still fires its own
    // action.
    EXPECT_EQ(m_delivered, (QList<HotKeyAction>{HotKeyAction::zoom, HotKeyAction::highlight}));
}

TEST_F(HotKeyCenterTest, RemovedShortcutIsSkippedUntilTheSettingsAreReset)
{
    center().registerAll();
    // Removing a shortcut is not a failure: nothing is logged, and the action is simply left
    // ungrabbed.
    EXPECT_EQ(loggedBy([] { HotKeyStore::set(std::nullopt, HotKeyAction::zoom); }), "");
    EXPECT_TRUE(center().failures.isEmpty());
    EXPECT_EQ(m_grabber->grabs().size(), 10);
    EXPECT_FALSE(m_grabber->grabs().contains(static_cast<int>(HotKeyAction::zoom)));
    EXPECT_FALSE(m_grabber->press(HotKeyActions::defaultCombo(HotKeyAction::zoom)));

    // The reset by itself grabs zoom's default again, with no call to registerAll.
    Prefs::resetAll();
    EXPECT_EQ(m_grabber->grabs().value(static_cast<int>(HotKeyAction::zoom)),
              HotKeyActions::defaultCombo(HotKeyAction::zoom));
}

TEST_F(HotKeyCenterTest, UnregisterReleasesEveryGrab)
{
    center().registerAll();
    center().unregisterAll();
    EXPECT_TRUE(m_grabber->grabs().isEmpty());
}

} // namespace
} // namespace scrivio
