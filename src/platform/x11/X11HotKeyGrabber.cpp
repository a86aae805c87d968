#include "platform/x11/X11HotKeyGrabber.h"

#include "core/Log.h"
#include "core/hotkeys/KeyCombo.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbXkb.h"

#include <QSocketNotifier>

#include <array>
#include <cstdlib>
#include <xcb/xcb.h>

namespace scrivio {
namespace {

// A grab names exact modifiers, so each combination is grabbed again with Caps Lock and Num Lock.
constexpr quint16 ignoredModifiers = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr std::array<quint16, 4> lockVariants = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, ignoredModifiers};
constexpr quint16 modifierBits = 0xFF;

// The stored mask names the keys physically pressed: ⌃ Ctrl, ⌥ Alt, ⇧ Shift, ⌘ Super.
quint16 xModifiers(quint32 mask)
{
    quint16 x = 0;
    if (mask & ModifierMask::control)
        x |= XCB_MOD_MASK_CONTROL;
    if (mask & ModifierMask::option)
        x |= XCB_MOD_MASK_1;
    if (mask & ModifierMask::shift)
        x |= XCB_MOD_MASK_SHIFT;
    if (mask & ModifierMask::command)
        x |= XCB_MOD_MASK_4;
    return x;
}

} // namespace

X11HotKeyGrabber::X11HotKeyGrabber(QObject* parent) : HotKeyGrabber(parent)
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        Log::info(QStringLiteral("hotkeys: no X connection"));
        return;
    }
    const xcb_screen_t* screen = x11::screenOf(m_connection, screenNumber);
    m_root = screen ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
    enableDetectableAutoRepeat();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11HotKeyGrabber::readEvents);
}

X11HotKeyGrabber::~X11HotKeyGrabber()
{
    delete m_notifier;
    // Closing the connection releases its grabs.
    xcb_disconnect(m_connection);
}

void X11HotKeyGrabber::enableDetectableAutoRepeat()
{
    // Without it a held key arrives as release/press pairs that look like separate presses.
    xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
        m_connection, xcb_xkb_use_extension(m_connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = use && use->supported;
    std::free(use);
    if (!supported)
        return;
    const quint32 flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
        m_connection, xcb_xkb_per_client_flags(m_connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr);
    if (!reply || !(reply->value & flag))
        Log::info(QStringLiteral("hotkeys: detectable autorepeat unavailable"));
    std::free(reply);
}

bool X11HotKeyGrabber::grab(int id, quint32 keyCode, quint32 modifiers)
{
    if (m_root == XCB_WINDOW_NONE || xcb_connection_has_error(m_connection))
        return false;
    const auto keycode = KeyCodeTable::xKeycode(keyCode);
    if (!keycode)
        return false;
    if (const auto previous = m_grabs.constFind(id); previous != m_grabs.cend()) {
        ungrab(*previous);
        m_grabs.erase(previous);
    }
    const Grab wanted{*keycode, xModifiers(modifiers)};
    // The server lets a client grab its own combination twice; one combination serves one action.
    for (const Grab& held : std::as_const(m_grabs))
        if (held == wanted)
            return false;

    std::array<xcb_void_cookie_t, lockVariants.size()> cookies{};
    for (size_t i = 0; i < lockVariants.size(); ++i)
        cookies[i] = xcb_grab_key_checked(m_connection, 1, m_root, wanted.modifiers | lockVariants[i], wanted.keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool granted = true;
    for (const xcb_void_cookie_t& cookie : cookies) {
        // BadAccess: another client holds this combination.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            granted = false;
            std::free(error);
        }
    }
    readEventsLater();
    if (!granted) {
        ungrab(wanted);
        xcb_flush(m_connection);
        return false;
    }
    m_grabs.insert(id, wanted);
    return true;
}

void X11HotKeyGrabber::ungrab(const Grab& grab)
{
    for (quint16 variant : lockVariants)
        xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers | variant);
}

void X11HotKeyGrabber::ungrabAll()
{
    if (m_root == XCB_WINDOW_NONE)
        return;
    for (const Grab& grab : std::as_const(m_grabs))
        ungrab(grab);
    m_grabs.clear();
    xcb_flush(m_connection);
}

// Replies read while waiting may have queued events without waking the socket notifier.
void X11HotKeyGrabber::readEventsLater()
{
    QMetaObject::invokeMethod(this, &X11HotKeyGrabber::readEvents, Qt::QueuedConnection);
}

void X11HotKeyGrabber::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const auto type = event->response_type & ~0x80;
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
            const Grab combination{press->detail,
                                   static_cast<quint16>(press->state & modifierBits & ~ignoredModifiers)};
            const bool repeat = m_held.contains(press->detail);
            for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
                if (it.value() == combination) {
                    m_held.insert(press->detail);
                    if (!repeat)
                        Q_EMIT pressed(it.key());
                    break;
                }
            }
        } else if (type == XCB_KEY_RELEASE) {
            m_held.remove(reinterpret_cast<const xcb_key_release_event_t*>(event)->detail);
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection) && m_notifier)
        m_notifier->setEnabled(false);
}

} // namespace scrivio
