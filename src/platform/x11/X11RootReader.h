#pragma once

#include "platform/ScreenGrabber.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbImageReader.h"

#include <QRect>
#include <QString>

#include <memory>

namespace scrivio::x11 {

// What the screen shows, every window included, read straight from the root window: the capture
// that needs nothing redirected. It selects no events, so it costs the server nothing between
// captures, and it gives its shared memory back after each one.
class X11RootReader {
public:
    X11RootReader();
    X11RootReader(const X11RootReader&) = delete;
    X11RootReader& operator=(const X11RootReader&) = delete;

    // Why reading cannot work here; empty when it can.
    QString unavailableReason() const { return m_unavailable; }
    // Whether the server has what leaving windows out takes: Composite, Render and XFixes.
    bool canComposite() const { return m_canComposite; }
    bool isLost() const;

    ScreenGrabber::Result capture(const QRect& rect);

    // Cuts the connection as a server that went away would.
    void breakConnection();

private:
    XcbConnection m_xcb;
    std::unique_ptr<XcbImageReader> m_reader;
    QString m_unavailable;
    bool m_canComposite = false;
};

} // namespace scrivio::x11
