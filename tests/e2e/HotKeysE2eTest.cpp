/*
 * Exercises the X11 hot-key grabber and keyboard layout against a live X server, with xdotool and
 * setxkbmap producing the input and layout changes. Each grab is registered under an id that the
 * pressed signal hands back as its first argument, and QSignalSpy counts what arrives. The tests
 * check that lock keys, autorepeat and extra modifiers do not change delivery, that a combination
 * held by another client fails only that grab, and that a refused grab leaves nothing held. Layout
 * lookups are polled until a change shows, and KeyNames reads them through a provider that is
 * cleared on exit.
 */
#include "core/hotkeys/KeyNames.h"
#include "platform/x11/X11HotKeyGrabber.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/XcbXkb.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

// Runs on the private display of scripts/xsession.sh, driving the keyboard with xdotool.
namespace scrivio {
namespace {

// Modifier mask in the grabber's own encoding, passed to grab() unchanged; keyA and keyS are key
// codes in that same scheme, not X keycodes (the X keycode for A appears separately as xKeyA).
constexpr quint32 ctrlAlt = 0x1800;
constexpr quint32 keyA = 0;
constexpr quint32 keyS = 1;

// ASSERT_* inside a void helper returns only from this helper, so a failed command is recorded but
// the calling test carries on.
void run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(10000)) << program.toStdString();
    // A nonzero exit prints the program's stderr alongside its name.
    ASSERT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
}

// One xdotool chord such as "ctrl+alt+a" presses the keys in order and releases them.
void key(const QString& keys)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

// Spins the Qt event loop for up to 5 s so the grabber can read server events while the condition
// is polled.
bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 5000);
}

// Lets both grabbers read what the server sent, so a press that should not arrive has had its chance.
void settle()
{
    QTest::qWait(300);
}

TEST(HotKeysE2eTest, GrabbedCombinationArrivesOncePerPressWhateverTheLocks)
{
    X11HotKeyGrabber grabber;
    QSignalSpy pressed(&grabber, &HotKeyGrabber::pressed);
    // Ids 0 and 1 are what each press reports back through pressed.
    ASSERT_TRUE(grabber.grab(0, keyA, ctrlAlt));
    ASSERT_TRUE(grabber.grab(1, keyS, ctrlAlt));

    key(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(waitFor([&] { return pressed.size() == 1; })) << pressed.size();
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 0);

    // Each lock is switched on, both combinations pressed, then switched off again, so the next
    // round and later tests start unlocked; two presses must arrive with the lock on.
    for (const QString& lock : {QStringLiteral("Caps_Lock"), QStringLiteral("Num_Lock")}) {
        SCOPED_TRACE(lock.toStdString());
        pressed.clear();
        key(lock);
        key(QStringLiteral("ctrl+alt+a"));
        key(QStringLiteral("ctrl+alt+s"));
        key(lock);
        ASSERT_TRUE(waitFor([&] { return pressed.size() == 2; })) << pressed.size();
        EXPECT_EQ(pressed.at(0).at(0).toInt(), 0);
        EXPECT_EQ(pressed.at(1).at(0).toInt(), 1);
    }

    // Held past the autorepeat delay: the server repeats the press, the grabber does not.
    pressed.clear();
    run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl+alt+a")});
    QTest::qWait(1200);
    // The release goes the other way round: A first, then the modifiers.
    run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("a+alt+ctrl")});
    settle();
    EXPECT_EQ(pressed.size(), 1);

    // Other modifiers make another combination.
    pressed.clear();
    // One chord has an extra Shift and the other lacks Alt, so neither may match the Ctrl+Alt
    // grab.
    key(QStringLiteral("ctrl+alt+shift+a"));
    key(QStringLiteral("ctrl+a"));
    settle();
    EXPECT_EQ(pressed.size(), 0);

    // After ungrabAll the same chord must reach nothing.
    grabber.ungrabAll();
    key(QStringLiteral("ctrl+alt+a"));
    settle();
    EXPECT_EQ(pressed.size(), 0);
}

TEST(HotKeysE2eTest, CombinationHeldByAnotherClientFailsThatGrabOnly)
{
    X11HotKeyGrabber first;
    X11HotKeyGrabber second;
    QSignalSpy firstPressed(&first, &HotKeyGrabber::pressed);
    QSignalSpy secondPressed(&second, &HotKeyGrabber::pressed);
    ASSERT_TRUE(first.grab(0, keyA, ctrlAlt));

    // Id 4 is refused and must never be reported; id 5 must arrive alone on the second spy.
    EXPECT_FALSE(second.grab(4, keyA, ctrlAlt));
    EXPECT_TRUE(second.grab(5, keyS, ctrlAlt));
    key(QStringLiteral("ctrl+alt+a"));
    key(QStringLiteral("ctrl+alt+s"));
    ASSERT_TRUE(waitFor([&] { return firstPressed.size() == 1; })) << firstPressed.size();
    ASSERT_TRUE(waitFor([&] { return secondPressed.size() == 1; })) << secondPressed.size();
    EXPECT_EQ(firstPressed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(secondPressed.at(0).at(0).toInt(), 5);
}

TEST(HotKeysE2eTest, RefusedCombinationLeavesNoPartialGrabBehind)
{
    // Another client holds Ctrl+Alt+A only with Caps Lock on, so three of the four grabs succeed.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    constexpr xcb_keycode_t xKeyA = 38;
    const quint16 ctrlAltLock = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK;
    // The checked request makes the server report a failed grab here; a null error means the other
    // connection now holds the combination.
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_key_checked(other, 1, root, ctrlAltLock, xKeyA, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);

    X11HotKeyGrabber refused;
    EXPECT_FALSE(refused.grab(0, keyA, ctrlAlt));
    // Disconnecting drops the other client's grab, so only a grab left behind by refused could
    // still block later.
    xcb_disconnect(other);

    // Had the refused grabber kept its three grabs, this one would be refused too.
    X11HotKeyGrabber later;
    EXPECT_TRUE(later.grab(0, keyA, ctrlAlt));
}

TEST(HotKeysE2eTest, LayoutNamesFollowLayoutChanges)
{
    X11KeyboardLayout layout;
    // KeyNames::name looks letters up through this provider; the scope guard clears it even when
    // an ASSERT leaves the test early.
    KeyNames::setLayoutProvider([&layout](quint16 keyCode) { return layout.character(keyCode); });
    const auto restoreProvider = qScopeGuard([] { KeyNames::setLayoutProvider({}); });
    // Under the starting layout, code 0 gives "a" and code 12 gives "q"; the next three codes have
    // no character.
    EXPECT_EQ(layout.character(0), QStringLiteral("a"));
    EXPECT_EQ(layout.character(12), QStringLiteral("q"));
    EXPECT_EQ(layout.character(53), std::nullopt);
    EXPECT_EQ(layout.character(49), std::nullopt);
    EXPECT_EQ(layout.character(200), std::nullopt);

    run(QStringLiteral("setxkbmap"), {QStringLiteral("fr")});
    // The layout object picks up the change asynchronously, so this polls; under fr, codes 0 and
    // 12 swap to "q" and "a".
    ASSERT_TRUE(waitFor([&] { return layout.character(0) == QStringLiteral("q"); }));
    EXPECT_EQ(layout.character(12), QStringLiteral("a"));
    // KeyNames names the provider's letter in upper case: character "q" becomes the name "Q".
    EXPECT_EQ(KeyNames::name(0), QStringLiteral("Q"));
    EXPECT_EQ(KeyNames::name(46), QStringLiteral(","));

    // Two layouts: the locked group decides, and switching it is followed too.
    run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us,fr")});
    ASSERT_TRUE(waitFor([&] { return layout.character(0) == QStringLiteral("a"); }));
    // A separate connection locks XKB group 2; the XKB extension must be negotiated with
    // use_extension before any XKB request.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_xkb_use_extension_reply_t* use =
        xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr);
    ASSERT_TRUE(use && use->supported);
    // xcb replies are malloc'ed and belong to the caller.
    std::free(use);
    xcb_xkb_latch_lock_state(connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, XCB_XKB_GROUP_2, 0, 0, 0);
    // latch_lock_state has no reply, so without a flush it could sit in the output buffer.
    xcb_flush(connection);
    ASSERT_TRUE(waitFor([&] { return layout.character(0) == QStringLiteral("q"); }));
    xcb_disconnect(connection);

    // Puts the single default layout back for whatever runs next.
    run(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
    ASSERT_TRUE(waitFor([&] { return layout.character(0) == QStringLiteral("a"); }));
}

} // namespace
} // namespace scrivio
