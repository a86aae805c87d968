#pragma once

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbIdPool.h"

#include <QRect>

#include <span>
#include <unordered_map>
#include <unordered_set>
#include <xcb/render.h>
#include <xcb/xcb.h>

namespace scrivio::x11 {

class XcbCheckedRequests;

// What captures need to know of each child of the root, kept current from SubstructureNotify on the
// root and PropertyNotify on each child: where it is, whether it shows, its visual, its contents (a
// named pixmap with a Render picture on it) and the marks that leave it out of captures.
//
// Redirected windows keep their contents in pixmaps of their own; a named pixmap stays valid after
// its window is resized or gone, but then shows what was, so it is named again after the window was
// mapped, resized or reparented. Marks are read from the window and from the windows a window
// manager's frame holds, since the frame is what sits in the stack.
class X11TopLevels {
public:
    struct Marks {
        bool neverCaptured = false;
        bool ours = false;
    };

    struct Window {
        xcb_window_t id = XCB_WINDOW_NONE;
        QRect outer; // root coordinates, border included
        int border = 0;
        bool mapped = false;
        bool inputOnly = false;
        bool overrideRedirect = false;
        xcb_visualid_t visual = 0;

        xcb_pixmap_t pixmap = 0;
        xcb_render_picture_t picture = 0;
        bool named = false;  // pixmap and picture exist on the server
        bool stale = true;   // to be named again before the next use
        bool failed = false; // a request about it failed: left out until it is mapped or configured again

        Marks own;
        std::unordered_map<xcb_window_t, Marks> clients; // windows inside it that carry marks
        bool clientsSearched = false;
        bool marksDue = true;

        bool isNeverCaptured() const;
        bool isOurs() const;
    };

    X11TopLevels(XcbConnection& xcb, XcbIdPool& ids);
    ~X11TopLevels();
    X11TopLevels(const X11TopLevels&) = delete;
    X11TopLevels& operator=(const X11TopLevels&) = delete;

    // Events about the root's children; others are ignored.
    void handle(const xcb_generic_event_t& event);

    // Learns the windows of the stack not seen before and reads marks that may have changed: round
    // trips only when there is something to learn.
    void refresh(std::span<const xcb_window_t> stack);

    Window* find(xcb_window_t window);
    // Every window known now.
    std::unordered_set<xcb_window_t> ids() const;

    // Names the window's pixmap and makes its picture in format when they are stale. The requests
    // are noted in checks; false when there is nothing to draw from.
    bool ensureContents(Window& window, xcb_render_pictformat_t format, XcbCheckedRequests& checks);

    void markFailed(xcb_window_t window);
    // Every pixmap is named again before its next use (the compositing manager changed).
    void renameAll();

    // The child of the root that holds window (itself when it is one); none when it is gone.
    xcb_window_t topLevelOf(xcb_window_t window, const std::unordered_set<xcb_window_t>& stack);

private:
    void releaseContents(Window& window);
    void forget(xcb_window_t window);
    void learn(std::span<const xcb_window_t> windows);
    void readMarks();
    void searchClients();

    XcbConnection& m_xcb;
    XcbIdPool& m_ids;
    xcb_atom_t m_neverCaptureAtom;
    xcb_atom_t m_pidAtom;
    std::unordered_map<xcb_window_t, Window> m_windows;
    std::unordered_map<xcb_window_t, xcb_window_t> m_frameOf;   // client -> the top-level holding it
    std::unordered_map<xcb_window_t, xcb_window_t> m_ancestors; // any window -> its top-level, as last found
};

} // namespace scrivio::x11
