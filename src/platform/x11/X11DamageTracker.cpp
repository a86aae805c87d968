/*
 * Turns X server events into changed screen rectangles, each tagged with the top-level window it
 * came from. Root events come in pairs: before() records a window's outer rectangle while the top
 * levels still hold its old state, and after() records it again once they have taken the event in.
 * handleDamage() turns DAMAGE reports from border-relative into root coordinates. Windows that
 * reached the root before the top levels knew them wait in m_unknown until settle() refreshes
 * them, watches them and asks for the next damage. take() hands over the collected changes and
 * empties the list.
 */
#include "platform/x11/X11DamageTracker.h"

#include <xcb/damage.h>

namespace scrivio::x11 {

namespace {

// The whole of any screen: changes no window owns.
const QRect kEverywhere(-0x8000, -0x8000, 0x10000, 0x10000);

} // namespace

X11DamageTracker::X11DamageTracker(XcbConnection& xcb, XcbIdPool& ids, X11TopLevels& topLevels, uint8_t firstEvent)
    : m_xcb(xcb), m_ids(ids), m_topLevels(topLevels), m_firstEvent(firstEvent)
{}

X11DamageTracker::~X11DamageTracker()
{
    xcb_connection_t* c = m_xcb.get();
    // Each damage object is freed on the server and its id goes back to the shared pool; the flush
    // sends these requests now.
    for (const auto& [window, damage] : m_damage) {
        xcb_damage_destroy(c, damage);
        m_ids.give(damage);
    }
    xcb_flush(c);
}

void X11DamageTracker::start(std::span<const xcb_window_t> stack)
{
    for (const xcb_window_t window : stack) {
        const X11TopLevels::Window* w = m_topLevels.find(window);
        // Unmapped and input-only windows get no damage object, since they show nothing.
        if (w && w->mapped && !w->inputOnly)
            watch(window);
    }
    // Nothing was watched before, so the first change covers the whole screen.
    everything();
    xcb_flush(m_xcb.get());
}

void X11DamageTracker::watch(xcb_window_t window)
{
    // A window mapped again keeps the one damage object it already has.
    if (m_damage.contains(window))
        return;
    const uint32_t damage = m_ids.take();
    // A window that is gone already fails this request alone; its DestroyNotify follows.
    xcb_damage_create(m_xcb.get(), damage, window, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
    // Both maps stay in step: by window for unwatch(), by damage id for handleDamage().
    m_damage.emplace(window, damage);
    m_windowOf.emplace(damage, window);
}

void X11DamageTracker::unwatch(xcb_window_t window, bool destroyed)
{
    const auto found = m_damage.find(window);
    if (found == m_damage.end())
        return;
    // The server frees the damage of a destroyed window itself.
    if (!destroyed)
        xcb_damage_destroy(m_xcb.get(), found->second);
    // Drops any pending subtract, so settle() never sends one for an id that went back to the
    // pool.
    m_reported.erase(found->second);
    m_windowOf.erase(found->second);
    m_ids.give(found->second);
    m_damage.erase(found);
}

void X11DamageTracker::changed(xcb_window_t window)
{
    const X11TopLevels::Window* w = m_topLevels.find(window);
    // Unknown or unmapped windows add nothing; outer is the old or new place depending on whether
    // before() or after() called this.
    if (w && w->mapped)
        m_changes.push_back({window, w->outer});
}

void X11DamageTracker::everything()
{
    m_changes.push_back({XCB_WINDOW_NONE, kEverywhere});
}

void X11DamageTracker::before(const xcb_generic_event_t& event)
{
    // Masking clears the bit that marks events sent with SendEvent, so those are handled the same
    // way.
    switch (event.response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY:
        changed(reinterpret_cast<const xcb_configure_notify_event_t&>(event).window);
        break;
    case XCB_GRAVITY_NOTIFY:
        changed(reinterpret_cast<const xcb_gravity_notify_event_t&>(event).window);
        break;
    case XCB_UNMAP_NOTIFY:
        changed(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
        break;
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        // Recorded before unwatch, while the top levels still know where the window was.
        changed(window);
        unwatch(window, true);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        changed(e.window);
        unwatch(e.window, false);
        // Back to the root: a top-level window of its own again, not known yet.
        if (e.parent == m_xcb.root())
            m_unknown.push_back(e.window);
        break;
    }
    default:
        break;
    }
}

void X11DamageTracker::after(const xcb_generic_event_t& event)
{
    switch (event.response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY:
        changed(reinterpret_cast<const xcb_configure_notify_event_t&>(event).window);
        break;
    case XCB_GRAVITY_NOTIFY:
        changed(reinterpret_cast<const xcb_gravity_notify_event_t&>(event).window);
        break;
    case XCB_MAP_NOTIFY: {
        const xcb_window_t window = reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
        const X11TopLevels::Window* w = m_topLevels.find(window);
        if (!w) {
            // A map reported on the root is a new top-level window; any other unknown window is
            // ignored.
            if (reinterpret_cast<const xcb_map_notify_event_t&>(event).event == m_xcb.root())
                m_unknown.push_back(window);
            break;
        }
        if (!w->inputOnly)
            watch(window);
        changed(window);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        // The frame now holds another client: what it shows may change with what the client is marked.
        const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        changed(e.parent);
        break;
    }
    case XCB_PROPERTY_NOTIFY:
        // A mark that leaves the window out of captures, or takes it in again.
        changed(reinterpret_cast<const xcb_property_notify_event_t&>(event).window);
        break;
    default:
        break;
    }
}

bool X11DamageTracker::handleDamage(const xcb_generic_event_t& event)
{
    // DamageNotify is the extension's event 0, so it arrives exactly at m_firstEvent.
    if ((event.response_type & 0x7f) != m_firstEvent + XCB_DAMAGE_NOTIFY)
        return false;
    const auto& e = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
    const auto window = m_windowOf.find(e.damage);
    // Damage of a window no longer watched is still consumed here rather than passed on.
    if (window == m_windowOf.end())
        return true;
    m_reported.insert(e.damage);
    if (const X11TopLevels::Window* w = m_topLevels.find(window->second); w && w->mapped) {
        // The area is relative to the inside of the window's border.
        const QRect area(w->outer.x() + w->border + e.area.x, w->outer.y() + w->border + e.area.y, e.area.width,
                         e.area.height);
        m_changes.push_back({window->second, area & w->outer});
    }
    return true;
}

void X11DamageTracker::settle()
{
    xcb_connection_t* c = m_xcb.get();
    if (!m_unknown.empty()) {
        std::vector<xcb_window_t> unknown;
        // Swapping empties m_unknown first, so it can gather anew while these windows are handled.
        unknown.swap(m_unknown);
        m_topLevels.refresh(unknown);
        for (const xcb_window_t window : unknown) {
            const X11TopLevels::Window* w = m_topLevels.find(window);
            if (w && w->mapped && !w->inputOnly) {
                watch(window);
                changed(window);
            }
        }
    }
    if (m_reported.empty() && m_damage.empty())
        return;
    for (const uint32_t damage : m_reported)
        xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
    m_reported.clear();
    xcb_flush(c);
}

std::vector<X11DamageTracker::Change> X11DamageTracker::take()
{
    std::vector<Change> changes;
    // The swap leaves m_changes empty, so each change is taken once.
    changes.swap(m_changes);
    return changes;
}

} // namespace scrivio::x11
