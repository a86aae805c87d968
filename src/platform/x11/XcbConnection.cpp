/*
 * Opens a second xcb connection to the display named by DISPLAY and keeps it only when it connects
 * without error and its default screen is found, caching interned atoms on it. m_connection is set
 * last, so isValid() stays false when either check fails. syncQt() works on Qt's own connection
 * instead, doing one round trip there.
 */
#include "platform/x11/XcbConnection.h"

#include <QGuiApplication>

namespace scrivio::x11 {

const xcb_screen_t* screenOf(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The roots iterator lists screens in order, so i counts up to the requested number; a number
    // past the last screen, or a negative one, yields null.
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it))
        if (i == screenNumber)
            return it.data;
    return nullptr;
}

XcbConnection::XcbConnection()
{
    // The same display Qt opened: Qt reads DISPLAY too.
    xcb_connection_t* connection = xcb_connect(nullptr, &m_screenNumber);
    // A failed connection still has to be disconnected to free it; m_connection stays null.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_screen = screenOf(connection, m_screenNumber);
    if (!m_screen) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
}

XcbConnection::~XcbConnection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_atom_t XcbConnection::atom(std::string_view name)
{
    // The map needs an owned key; it is moved in only on success, so a failed intern is asked
    // again on the next call.
    std::string key(name);
    if (const auto found = m_atoms.find(key); found != m_atoms.end())
        return found->second;
    if (!m_connection)
        return XCB_ATOM_NONE;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(key.size()), key.data());
    // Blocks for the server's answer; a null reply gives XCB_ATOM_NONE, which is never cached.
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    if (atom != XCB_ATOM_NONE)
        m_atoms.emplace(std::move(key), atom);
    return atom;
}

void XcbConnection::syncQt()
{
    // While the application goes, its connection may be gone already, and nothing waits for it.
    if (QCoreApplication::closingDown())
        return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* qt = x11 ? x11->connection() : nullptr;
    if (!qt)
        return;
    // GetInputFocus has a reply, and waiting for it means the server has processed every request
    // sent before it; the reply is freed at once.
    Owned<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
}

} // namespace scrivio::x11
