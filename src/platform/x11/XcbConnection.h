#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <xcb/xcb.h>

namespace scrivio::x11 {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// What xcb hands out (replies, errors) is allocated with malloc and owned by the caller.
template <typename T> using Owned = std::unique_ptr<T, FreeDeleter>;

// The screen with that number on the connection's display, else null. Lives as long as the connection.
const xcb_screen_t* screenOf(xcb_connection_t* connection, int screenNumber);

// A connection of our own to the X server Qt runs on. Qt's connection carries Qt's event masks;
// selecting events on the root through it would replace them, so everything Qt has no API for goes
// through here. Window ids are global to the server, so windows Qt created can be named here.
class XcbConnection {
public:
    XcbConnection();
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    bool isValid() const { return m_connection != nullptr; }
    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_screen ? m_screen->root : xcb_window_t{XCB_WINDOW_NONE}; }
    const xcb_screen_t* screen() const { return m_screen; }
    int screenNumber() const { return m_screenNumber; }

    // Interned once per name; XCB_ATOM_NONE when the server does not answer.
    xcb_atom_t atom(std::string_view name);

    // Waits until the server has handled every request sent so far on Qt's own connection, so that
    // a window Qt has just created exists when we name it.
    static void syncQt();

private:
    xcb_connection_t* m_connection = nullptr;
    const xcb_screen_t* m_screen = nullptr;
    int m_screenNumber = 0;
    std::unordered_map<std::string, xcb_atom_t> m_atoms;
};

} // namespace scrivio::x11
