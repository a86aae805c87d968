/*
 * Tracks the root's top-level windows for compositing captures. For each one it keeps geometry,
 * map state, and two marks: the never-capture property, and a _NET_WM_PID equal to this process.
 * The same marks are kept for client windows found inside window-manager frames. handle folds root
 * events into the map. refresh learns the windows of a stacking list, rereads marks that are due
 * and searches new frames for clients, sending every request of a batch before reading any reply.
 * ensureContents names a Composite pixmap and a Render picture for a window, with ids from the
 * pool kept for reuse. topLevelOf maps any window to its top level in a stack.
 */
#include "platform/x11/X11TopLevels.h"

#include "platform/x11/XcbCheckedRequests.h"

#include <optional>
#include <unistd.h>
#include <vector>
#include <xcb/composite.h>

namespace scrivio::x11 {

namespace {

// The two property requests sent for one window, whose replies are read later.
struct MarkCookies {
    xcb_get_property_cookie_t neverCaptured;
    xcb_get_property_cookie_t pid;
};

// The property's first 32-bit value. There is no value when the reply is missing, not 32-bit, or
// shorter than 4 bytes, as for an absent property.
std::optional<uint32_t> cardinal(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

// A frame counts as never captured when it or any of its clients is marked.
bool X11TopLevels::Window::isNeverCaptured() const
{
    if (own.neverCaptured)
        return true;
    for (const auto& [client, marks] : clients) {
        if (marks.neverCaptured)
            return true;
    }
    return false;
}

// A frame counts as ours when it or any client carries our pid.
bool X11TopLevels::Window::isOurs() const
{
    if (own.ours)
        return true;
    for (const auto& [client, marks] : clients) {
        if (marks.ours)
            return true;
    }
    return false;
}

X11TopLevels::X11TopLevels(XcbConnection& xcb, XcbIdPool& ids)
    : m_xcb(xcb), m_ids(ids), m_neverCaptureAtom(xcb.atom("_SCRIVIO_NEVER_CAPTURE")), m_pidAtom(xcb.atom("_NET_WM_PID"))
{}

X11TopLevels::~X11TopLevels()
{
    for (auto& [id, window] : m_windows)
        releaseContents(window);
    // The frees expect no reply, so they are flushed here or they would stay in the output buffer.
    xcb_flush(m_xcb.get());
}

X11TopLevels::Window* X11TopLevels::find(xcb_window_t window)
{
    const auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : &found->second;
}

std::unordered_set<xcb_window_t> X11TopLevels::ids() const
{
    std::unordered_set<xcb_window_t> known;
    for (const auto& [id, window] : m_windows)
        known.insert(id);
    return known;
}

void X11TopLevels::handle(const xcb_generic_event_t& event)
{
    const xcb_window_t root = m_xcb.root();
    // Masking 0x80 off lets events sent with SendEvent be handled like the server's own.
    switch (event.response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        Window* w = e.window == root ? nullptr : find(e.window);
        if (!w)
            break;
        // Outer size counts the border twice: 100x50 with border 2 gives 104x54.
        const QRect outer(e.x, e.y, e.width + 2 * e.border_width, e.height + 2 * e.border_width);
        // A named pixmap keeps the size the window had, so a new size or border needs a new one; a
        // plain move keeps it.
        if (outer.size() != w->outer.size() || e.border_width != w->border)
            w->stale = true;
        w->outer = outer;
        w->border = e.border_width;
        // A change of geometry lets a window that failed be tried again.
        w->failed = false;
        break;
    }
    case XCB_GRAVITY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_gravity_notify_event_t&>(event);
        if (Window* w = find(e.window))
            w->outer.moveTo(e.x, e.y);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        // A newly mapped window needs new contents and a fresh read of its marks.
        if (Window* w = find(e.window)) {
            w->mapped = true;
            w->stale = true;
            w->failed = false;
            w->marksDue = true;
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
        if (Window* w = find(e.window)) {
            w->mapped = false;
            releaseContents(*w);
        }
        break;
    }
    case XCB_DESTROY_NOTIFY:
        forget(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
        break;
    case XCB_REPARENT_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        // Into a frame, or out of one back to the root: either way it is no longer what it was.
        forget(e.window);
        // A known top level as the new parent is a frame. The client starts with no marks, and
        // readMarks fills them in since the frame's marks are now due.
        if (Window* frame = find(e.parent)) {
            frame->clients.emplace(e.window, Marks{});
            frame->marksDue = true;
            frame->stale = true;
            m_frameOf[e.window] = e.parent;
        }
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        // Only the two mark properties matter; other property changes are ignored.
        if (e.atom != m_neverCaptureAtom && e.atom != m_pidAtom)
            break;
        if (Window* w = find(e.window))
            w->marksDue = true;
        break;
    }
    default:
        break;
    }
}

// named means the picture and pixmap exist on the server. Their ids stay on the window for reuse,
// and stale makes the next ensureContents name them again.
void X11TopLevels::releaseContents(Window& window)
{
    if (!window.named)
        return;
    xcb_render_free_picture(m_xcb.get(), window.picture);
    xcb_free_pixmap(m_xcb.get(), window.pixmap);
    window.named = false;
    window.stale = true;
}

void X11TopLevels::forget(xcb_window_t window)
{
    // The window may be a client: it is unlinked from its frame first.
    if (const auto frame = m_frameOf.find(window); frame != m_frameOf.end()) {
        if (Window* holder = find(frame->second))
            holder->clients.erase(window);
        m_frameOf.erase(frame);
    }
    m_ancestors.erase(window);
    const auto found = m_windows.find(window);
    if (found == m_windows.end())
        return;
    Window& w = found->second;
    releaseContents(w);
    // An id of 0 was never taken from the pool.
    if (w.pixmap)
        m_ids.give(w.pixmap);
    if (w.picture)
        m_ids.give(w.picture);
    for (const auto& [client, marks] : w.clients)
        m_frameOf.erase(client);
    // Cached ancestors that resolved to this window would now point at nothing.
    std::erase_if(m_ancestors, [window](const auto& entry) { return entry.second == window; });
    m_windows.erase(found);
}

// Windows absent from the stack are not dropped here; only a destroy or reparent event forgets
// them.
void X11TopLevels::refresh(std::span<const xcb_window_t> stack)
{
    std::vector<xcb_window_t> unknown;
    for (const xcb_window_t id : stack) {
        if (!m_windows.contains(id))
            unknown.push_back(id);
    }
    if (!unknown.empty())
        learn(unknown);
    readMarks();
    searchClients();
}

void X11TopLevels::learn(std::span<const xcb_window_t> windows)
{
    xcb_connection_t* c = m_xcb.get();
    struct Pending {
        xcb_window_t id;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        MarkCookies marks;
    };
    std::vector<Pending> pending;
    pending.reserve(windows.size());
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (const xcb_window_t id : windows) {
        // Selected before the marks are read, so that no change falls between the two.
        xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
        // Every request is queued before any reply is awaited, so the whole batch costs one round
        // trip.
        pending.push_back({id,
                           xcb_get_window_attributes(c, id),
                           xcb_get_geometry(c, id),
                           {xcb_get_property(c, 0, id, m_neverCaptureAtom, XCB_ATOM_CARDINAL, 0, 1),
                            xcb_get_property(c, 0, id, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1)}});
    }
    const auto ourPid = static_cast<uint32_t>(getpid());
    for (const Pending& p : pending) {
        const Owned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, p.attributes, nullptr));
        const Owned<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, p.geometry, nullptr));
        // Every reply is read before the skip below, so none is left unread on the connection.
        const std::optional<uint32_t> never = cardinal(c, p.marks.neverCaptured);
        const std::optional<uint32_t> pid = cardinal(c, p.marks.pid);
        if (!attributes || !geometry)
            continue; // gone already
        Window w;
        w.id = p.id;
        w.outer = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                        geometry->height + 2 * geometry->border_width);
        w.border = geometry->border_width;
        // Both viewable and unviewable states count as mapped.
        w.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        w.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
        w.overrideRedirect = attributes->override_redirect != 0;
        w.visual = attributes->visual;
        // A missing pid compares unequal to ours, so such a window is not ours.
        w.own = {never.value_or(0) != 0, pid == ourPid};
        w.marksDue = false;
        m_windows.emplace(p.id, std::move(w));
    }
}

void X11TopLevels::readMarks()
{
    xcb_connection_t* c = m_xcb.get();
    struct Pending {
        xcb_window_t topLevel;
        xcb_window_t window;
        MarkCookies marks;
    };
    std::vector<Pending> pending;
    const auto ask = [&](xcb_window_t topLevel, xcb_window_t window) {
        pending.push_back({topLevel,
                           window,
                           {xcb_get_property(c, 0, window, m_neverCaptureAtom, XCB_ATOM_CARDINAL, 0, 1),
                            xcb_get_property(c, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1)}});
    };
    // The flag is cleared as the requests go out; a property change arriving later sets it again.
    for (auto& [id, w] : m_windows) {
        if (!w.marksDue)
            continue;
        w.marksDue = false;
        ask(id, id);
        for (const auto& [client, marks] : w.clients)
            ask(id, client);
    }
    const auto ourPid = static_cast<uint32_t>(getpid());
    for (const Pending& p : pending) {
        const std::optional<uint32_t> never = cardinal(c, p.marks.neverCaptured);
        const std::optional<uint32_t> pid = cardinal(c, p.marks.pid);
        // The window may have been forgotten while the replies were awaited; then its marks are
        // dropped.
        Window* w = find(p.topLevel);
        if (!w)
            continue;
        const Marks marks{never.value_or(0) != 0, pid == ourPid};
        if (p.window == p.topLevel)
            w->own = marks;
        else if (const auto client = w->clients.find(p.window); client != w->clients.end())
            client->second = marks;
    }
}

void X11TopLevels::searchClients()
{
    // A frame of a window manager holds the client window, whose marks count for the frame, next to
    // its decorations. Searched once per frame; clients arriving later are reparented in, which the
    // root reports.
    xcb_connection_t* c = m_xcb.get();
    std::vector<std::pair<xcb_window_t, xcb_query_tree_cookie_t>> trees;
    for (auto& [id, w] : m_windows) {
        // Searched windows, unmapped ones, override-redirect ones (which window managers do not
        // frame) and input-only ones are skipped.
        if (w.clientsSearched || !w.mapped || w.overrideRedirect || w.inputOnly)
            continue;
        w.clientsSearched = true;
        trees.emplace_back(id, xcb_query_tree(c, id));
    }
    if (trees.empty())
        return;
    struct Pending {
        xcb_window_t frame;
        xcb_window_t client;
        MarkCookies marks;
    };
    std::vector<Pending> pending;
    for (const auto& [frame, cookie] : trees) {
        const Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookie, nullptr));
        if (!tree)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            pending.push_back({frame,
                               children[i],
                               {xcb_get_property(c, 0, children[i], m_neverCaptureAtom, XCB_ATOM_CARDINAL, 0, 1),
                                xcb_get_property(c, 0, children[i], m_pidAtom, XCB_ATOM_CARDINAL, 0, 1)}});
        }
    }
    const auto ourPid = static_cast<uint32_t>(getpid());
    for (const Pending& p : pending) {
        const std::optional<uint32_t> never = cardinal(c, p.marks.neverCaptured);
        const std::optional<uint32_t> pid = cardinal(c, p.marks.pid);
        Window* frame = find(p.frame);
        const Marks marks{never.value_or(0) != 0, pid == ourPid};
        // Decorations carry no marks and are not worth remembering.
        if (!frame || (!marks.neverCaptured && !marks.ours && !pid))
            continue;
        frame->clients[p.client] = marks;
        m_frameOf[p.client] = p.frame;
    }
}

// Returns false for a failed, unmapped or input-only window or a zero format, and true at once
// when the contents are named and fresh. Otherwise it renames them. The requests are checked under
// the window's id, so an error can be traced back to it through markFailed. named is set before
// the server has answered.
bool X11TopLevels::ensureContents(Window& window, xcb_render_pictformat_t format, XcbCheckedRequests& checks)
{
    if (window.failed || !window.mapped || window.inputOnly || format == 0)
        return false;
    if (window.named && !window.stale)
        return true;
    releaseContents(window);
    // Ids outlive each naming and go back to the pool only in forget.
    if (!window.pixmap)
        window.pixmap = m_ids.take();
    if (!window.picture)
        window.picture = m_ids.take();
    xcb_connection_t* c = m_xcb.get();
    checks.add(xcb_composite_name_window_pixmap_checked(c, window.id, window.pixmap), window.id);
    checks.add(xcb_render_create_picture_checked(c, window.picture, window.pixmap, format, 0, nullptr), window.id);
    window.named = true;
    window.stale = false;
    return true;
}

// The window stays failed until a configure or map event clears it.
void X11TopLevels::markFailed(xcb_window_t window)
{
    if (Window* w = find(window)) {
        w->failed = true;
        releaseContents(*w);
    }
}

// Only marks windows; each is named again when ensureContents next reaches it.
void X11TopLevels::renameAll()
{
    for (auto& [id, w] : m_windows)
        w.stale = true;
}

xcb_window_t X11TopLevels::topLevelOf(xcb_window_t window, const std::unordered_set<xcb_window_t>& stack)
{
    if (stack.contains(window))
        return window;
    // A cached frame or ancestor answers only when it is in the given stack.
    for (const auto* known : {&m_frameOf, &m_ancestors}) {
        if (const auto found = known->find(window); found != known->end() && stack.contains(found->second))
            return found->second;
    }
    xcb_connection_t* c = m_xcb.get();
    xcb_window_t current = window;
    // Window trees are shallow; the bound only guards against a tree that changes while it is walked.
    for (int depth = 0; depth < 32; ++depth) {
        const Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        // No parent means the walk reached the root or a window that is gone.
        if (!tree || tree->parent == XCB_WINDOW_NONE)
            return XCB_WINDOW_NONE;
        // A child of the root is the top level, and it is cached for the next lookup.
        if (tree->parent == m_xcb.root()) {
            m_ancestors[window] = current;
            return current;
        }
        current = tree->parent;
    }
    // The bound ran out without reaching the root.
    return XCB_WINDOW_NONE;
}

} // namespace scrivio::x11
