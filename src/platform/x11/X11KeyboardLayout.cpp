#include "platform/x11/X11KeyboardLayout.h"

#include "core/Log.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/XcbXkb.h"

#include <QSocketNotifier>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace scrivio {

X11KeyboardLayout::X11KeyboardLayout() : m_connection(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_connection))
        return;
    quint8 eventBase = 0;
    if (!xkb_x11_setup_xkb_extension(m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &eventBase, nullptr)) {
        Log::info(QStringLiteral("keyboard layout: no XKB extension"));
        return;
    }
    m_xkbEventBase = eventBase;
    m_deviceId = xkb_x11_get_core_keyboard_device_id(m_connection);
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (m_deviceId < 0 || !m_context)
        return;
    selectEvents();
    loadKeymap();
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
}

X11KeyboardLayout::~X11KeyboardLayout()
{
    m_notifier.reset();
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
    xcb_disconnect(m_connection);
}

void X11KeyboardLayout::selectEvents()
{
    constexpr quint16 events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr quint16 mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                 XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                 XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                 XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = XCB_XKB_STATE_PART_GROUP_LOCK;
    details.stateDetails = XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_xkb_select_events_aux(m_connection, static_cast<xcb_xkb_device_spec_t>(m_deviceId), events, 0, 0, mapParts,
                              mapParts, &details);
    xcb_flush(m_connection);
}

void X11KeyboardLayout::loadKeymap()
{
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(m_context, m_connection, m_deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        Log::info(QStringLiteral("keyboard layout: the keymap could not be read"));
        return;
    }
    xkb_layout_index_t group = 0;
    if (xkb_state* device = xkb_x11_state_new_from_device(keymap, m_connection, m_deviceId)) {
        group = xkb_state_serialize_layout(device, XKB_STATE_LAYOUT_LOCKED);
        xkb_state_unref(device);
    }
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    m_state = xkb_state_new(m_keymap);
    setGroup(group);
}

void X11KeyboardLayout::setGroup(quint32 group)
{
    if (m_state)
        xkb_state_update_mask(m_state, 0, 0, 0, 0, 0, group);
}

void X11KeyboardLayout::readEvents()
{
    bool reload = false;
    do {
        reload = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if (event->response_type == m_xkbEventBase) {
                // Every XKB event starts with the same header; xkbType tells them apart.
                const auto* xkb = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
                if (xkb->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkb->xkbType == XCB_XKB_MAP_NOTIFY)
                    reload = true;
                else if (xkb->xkbType == XCB_XKB_STATE_NOTIFY)
                    setGroup(xkb->lockedGroup);
            }
            std::free(event);
        }
        if (reload)
            loadKeymap();
    } while (reload);
    if (xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
}

std::optional<QString> X11KeyboardLayout::character(quint16 keyCode) const
{
    const auto keycode = KeyCodeTable::xKeycode(keyCode);
    if (!keycode || !m_state)
        return std::nullopt;
    char buffer[64];
    const int size = xkb_state_key_get_utf8(m_state, *keycode, buffer, sizeof buffer);
    if (size <= 0 || size >= static_cast<int>(sizeof buffer))
        return std::nullopt;
    const QString text = QString::fromUtf8(buffer, size).trimmed();
    // Esc, Backspace and Delete type control characters, which name nothing.
    if (text.isEmpty() || !text.front().isPrint())
        return std::nullopt;
    return text;
}

std::optional<quint32> X11KeyboardLayout::keyCodeForScanCode(quint32 scanCode) const
{
    if (scanCode > 255)
        return std::nullopt;
    return KeyCodeTable::keyCode(static_cast<quint8>(scanCode));
}

} // namespace scrivio
