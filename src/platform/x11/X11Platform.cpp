/*
 * Builds the six X11 platform services, one of each, owned for the object's whole lifetime and
 * handed out by reference. It also offers a static check that opens and drops a throwaway
 * connection to tell why the display cannot be reached.
 */
#include "platform/x11/X11Platform.h"

#include "platform/x11/X11HotKeyGrabber.h"
#include "platform/x11/X11InputMonitor.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/X11ScreenGrabber.h"
#include "platform/x11/X11Sounds.h"
#include "platform/x11/X11WindowSystem.h"

#include <xcb/xcb.h>

namespace scrivio {

X11Platform::X11Platform()
    : m_windows(std::make_unique<X11WindowSystem>()), m_hotKeys(std::make_unique<X11HotKeyGrabber>()),
      m_keyboard(std::make_unique<X11KeyboardLayout>()), m_sounds(std::make_unique<X11Sounds>()),
      m_input(std::make_unique<X11InputMonitor>()), m_capture(std::make_unique<X11ScreenGrabber>())
{}

X11Platform::~X11Platform() = default;

QString X11Platform::unreachable()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    // With a null name, xcb_connect reads DISPLAY itself and sets screen to the screen number
    // given there, so ":0.2" yields 2.
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    const int error = xcb_connection_has_error(connection);
    // The connection only answers the check. xcb_connect returns a connection object even on
    // failure, so it is disconnected whatever the error was.
    xcb_disconnect(connection);
    switch (error) {
    case 0:
        return {};
    case XCB_CONN_CLOSED_PARSE_ERR:
        return QStringLiteral("DISPLAY=%1 does not name a display").arg(display);
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return QStringLiteral("the X server at DISPLAY=%1 has no screen %2").arg(display).arg(screen);
    default:
        return QStringLiteral("no X server answers at DISPLAY=%1, or it refuses this user").arg(display);
    }
}

// Each accessor dereferences a pointer the constructor filled; nothing shown here resets one.
WindowSystem& X11Platform::windows()
{
    return *m_windows;
}
HotKeyGrabber& X11Platform::hotKeys()
{
    return *m_hotKeys;
}
KeyboardLayout& X11Platform::keyboard()
{
    return *m_keyboard;
}
Sounds& X11Platform::sounds()
{
    return *m_sounds;
}
InputMonitor& X11Platform::input()
{
    return *m_input;
}
ScreenGrabber& X11Platform::capture()
{
    return *m_capture;
}

} // namespace scrivio
