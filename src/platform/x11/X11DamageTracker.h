#pragma once

#include "platform/x11/X11TopLevels.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbIdPool.h"

#include <QRect>

#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <xcb/xcb.h>

namespace scrivio::x11 {

// Which parts of the screen changed, told by the X server rather than found by comparing pictures:
// a DAMAGE object on every shown top-level window reports what its client drew, and the root's
// SubstructureNotify reports windows that appear, go, move, resize or change places in the stack.
// Each change is kept with the top-level window it came from, so that changes of windows a capture
// leaves out can be dropped.
//
// Damage is reported at the bounding-box level: the server says when a window's changed area grows,
// and we subtract it once we have read it, so a window that repaints at 60 Hz costs about one event
// a frame, and one that is still costs nothing.
class X11DamageTracker {
public:
    struct Change {
        xcb_window_t window; // the top-level it came from; none when it is no window's (the wallpaper)
        QRect rect;          // root coordinates
    };

    // firstEvent: where the DAMAGE extension's events begin on this connection.
    X11DamageTracker(XcbConnection& xcb, XcbIdPool& ids, X11TopLevels& topLevels, uint8_t firstEvent);
    ~X11DamageTracker();
    X11DamageTracker(const X11DamageTracker&) = delete;
    X11DamageTracker& operator=(const X11DamageTracker&) = delete;

    // Watches every shown window of the stack (which the top levels know by now); everything counts as
    // changed.
    void start(std::span<const xcb_window_t> stack);

    // A root event, before and after the top levels took it in: a window's old place counts as changed
    // as well as its new one.
    void before(const xcb_generic_event_t& event);
    void after(const xcb_generic_event_t& event);
    // A DAMAGE event; false for any other.
    bool handleDamage(const xcb_generic_event_t& event);
    // Everything may have changed (the wallpaper, the screen's size, the compositing manager).
    void everything();
    // Sends what the events just read call for: watching windows that appeared, and asking for the next
    // damage of those that reported some. One round trip only when a window appeared.
    void settle();

    std::vector<Change> take();

private:
    void watch(xcb_window_t window);
    void unwatch(xcb_window_t window, bool destroyed);
    void changed(xcb_window_t window);

    XcbConnection& m_xcb;
    XcbIdPool& m_ids;
    X11TopLevels& m_topLevels;
    uint8_t m_firstEvent;
    std::unordered_map<xcb_window_t, uint32_t> m_damage; // window -> its damage object
    std::unordered_map<uint32_t, xcb_window_t> m_windowOf;
    std::unordered_set<uint32_t> m_reported; // damage objects to subtract
    std::vector<xcb_window_t> m_unknown;     // shown before we knew them
    std::vector<Change> m_changes;
};

} // namespace scrivio::x11
