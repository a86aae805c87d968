/*
 * Keeps overlay windows above other clients' windows on X11, and answers shape, focus, pointer and
 * keyboard requests over the private connection m_xcb. addOverlay records each overlay with a
 * level and an arrival number. stackingOrder turns the shown overlays into a bottom-to-top list.
 * siblings reads the root's children with their mapped state and the lowest window covering a
 * whole display. keepOnTop restacks only when the list is out of place. Root substructure events
 * are selected only while an overlay is shown; readEvents drains them after every round trip, and
 * handleEvent turns foreign configure, map and circulate events into one timed check, and XFixes
 * selection events into a deferred compositor recheck.
 */
#include "platform/x11/X11WindowSystem.h"

#include "core/Log.h"
#include "core/Screens.h"
#include "platform/x11/KeyCodeTable.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

namespace scrivio {

namespace {

using x11::Owned;

// Another program that also keeps itself on top would otherwise fight us at full speed.
constexpr auto kMinRestackInterval = std::chrono::milliseconds(20);

// Points to device pixels, widening so that no pixel of the region is lost.
std::vector<xcb_rectangle_t> devicePixelRects(const QRegion& region, double dpr)
{
    // Each rectangle is scaled and toAlignedRect rounds outward: x=1, width=3 at ratio 1.5 spans
    // 1.5 to 6.0, which becomes x=1, width=5.
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region) {
        const QRect device = QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect();
        rects.push_back({static_cast<int16_t>(device.x()), static_cast<int16_t>(device.y()),
                         static_cast<uint16_t>(device.width()), static_cast<uint16_t>(device.height())});
    }
    return rects;
}

// Qt keeps a screen's top-left corner in device pixels and scales only its size.
QPointF devicePixelsToPoints(QPointF device)
{
    // A screen's native area keeps Qt's top-left and scales only the size. For a screen at
    // (1920,0) of 1280×720 points at ratio 1.5, the native span is 1920 to 3840, so device x 2220
    // becomes 1920 + 300/1.5 = 2120. The first screen that contains the point is used.
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        const QRect g = screen->geometry();
        const double dpr = screen->devicePixelRatio();
        const QRectF native(g.topLeft(), QSizeF(g.size()) * dpr);
        if (native.contains(device))
            return QPointF(g.topLeft()) + (device - QPointF(g.topLeft())) / dpr;
    }
    // A point outside every screen is divided by the primary screen's ratio as a whole, or
    // returned unchanged when there is no primary screen.
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? device / primary->devicePixelRatio() : device;
}

} // namespace

// The timer and watcher are made even without a connection, so later calls may use them freely;
// only the socket notifier and the compositor watch need a valid connection.
X11WindowSystem::X11WindowSystem() : m_stackingCheck(std::make_unique<QTimer>()), m_watcher(std::make_unique<QObject>())
{
    // Single shot: each armed check runs keepOnTop once, and scheduleStackingCheck arms it again
    // only after it has fired.
    m_stackingCheck->setSingleShot(true);
    QObject::connect(m_stackingCheck.get(), &QTimer::timeout, [this] { keepOnTop(); });
    if (!m_xcb.isValid()) {
        Log::info(QStringLiteral("window system: no connection to the X server; overlays are not kept on top"));
        return;
    }
    xcb_connection_t* c = m_xcb.get();
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    m_hasShape = shape && shape->present;
    if (!m_hasShape)
        Log::info(
            QStringLiteral("window system: the X server has no SHAPE extension; overlays cannot be clicked through"));

    // Data on the private connection's socket wakes the event loop; readEvents then drains every
    // queued event at once.
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });

    // The selection watch is sent and flushed before the first owner query, so an owner change
    // after that query still arrives as an event.
    watchCompositor();
    m_compositorRunning = hasCompositor();
    Log::info(m_compositorRunning ? QStringLiteral("compositing manager running: overlays are translucent")
                                  : QStringLiteral("no compositing manager: small overlays fall back to shapes"));
}

void X11WindowSystem::watchCompositor()
{
    xcb_connection_t* c = m_xcb.get();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    // Without XFixes, or when the version query fails below, m_xfixesEvents stays 0 and compositor
    // changes are never reported.
    if (!xfixes || !xfixes->present)
        return;
    // The extension wants to hear which version the client speaks before anything else.
    const Owned<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    if (!version)
        return;
    // XFixes events are numbered from first_event; handleEvent adds XCB_XFIXES_SELECTION_NOTIFY to
    // it.
    m_xfixesEvents = xfixes->first_event;
    // The selection is per screen, _NET_WM_CM_S0 on screen 0 for example; its owner is the running
    // compositing manager.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(m_xcb.screenNumber());
    xcb_xfixes_select_selection_input(c, m_xcb.root(), m_xcb.atom(selection),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
}

void X11WindowSystem::setCompositorObserver(std::function<void(bool running)> observer)
{
    m_compositorObserver = std::move(observer);
}

void X11WindowSystem::compositorMayHaveChanged() const
{
    // Events are read in the middle of other calls (hasCompositor() itself reads them): the observer
    // runs on its own turn of the event loop, once for a burst of owner changes.
    if (std::exchange(m_compositorCheckQueued, true))
        return;
    // The deferred call is tied to m_watcher, so it is dropped if the watcher is destroyed first.
    QTimer::singleShot(0, m_watcher.get(), [this] {
        // The flag is cleared before hasCompositor, whose readEvents may queue the next check for
        // a change that arrives meanwhile.
        m_compositorCheckQueued = false;
        const bool running = hasCompositor();
        // Only a real flip is logged and reported: a burst that ends in the same state as before
        // calls nothing.
        if (std::exchange(m_compositorRunning, running) == running)
            return;
        Log::info(running ? QStringLiteral("compositing manager started: overlays are translucent")
                          : QStringLiteral("compositing manager stopped: small overlays fall back to shapes"));
        if (m_compositorObserver)
            m_compositorObserver(running);
    });
}

X11WindowSystem::~X11WindowSystem() = default;

xcb_window_t X11WindowSystem::nativeWindow(QWindow* window)
{
    // No window or no connection gives none; callers then send nothing.
    if (!window || !m_xcb.isValid())
        return XCB_WINDOW_NONE;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Qt may not have sent the CreateWindow yet, and the server orders requests per connection only.
    // Ids are reused once windows go, so every call waits; these calls are rare.
    x11::XcbConnection::syncQt();
    return id;
}

void X11WindowSystem::addOverlay(QWindow* window, Level level)
{
    const xcb_window_t id = nativeWindow(window);
    if (id == XCB_WINDOW_NONE)
        return;
    // A window given again replaces its entry and gets a new order number, so it moves to the
    // front of its level; entries whose windows are gone are pruned at the same time.
    m_overlays.removeIf([window](const Overlay& o) { return o.window.isNull() || o.window == window; });
    m_overlays.append({window, level, m_nextOrder++});
    // Once for each window: a window that goes while shown counts as hidden.
    QObject::disconnect(window, nullptr, m_watcher.get(), nullptr);
    // Both signals recompute whether any overlay is shown, which turns the root watch on or off.
    QObject::connect(window, &QWindow::visibleChanged, m_watcher.get(), [this] { watchRootWhileShown(); });
    QObject::connect(window, &QObject::destroyed, m_watcher.get(), [this] { watchRootWhileShown(); });

    // A compositor's drop shadow would show around the transparent margins of every overlay.
    const uint32_t noShadow = 0;
    xcb_change_property(m_xcb.get(), XCB_PROP_MODE_REPLACE, id, m_xcb.atom("_COMPTON_SHADOW"), XCB_ATOM_CARDINAL, 32, 1,
                        &noShadow);
    xcb_flush(m_xcb.get());
}

void X11WindowSystem::removeOverlay(QWindow* window)
{
    if (window)
        QObject::disconnect(window, nullptr, m_watcher.get(), nullptr);
    // Removing an overlay may leave none shown, so the root watch is rechecked; the window's place
    // in the stack is left as it is.
    m_overlays.removeIf([window](const Overlay& o) { return o.window.isNull() || o.window == window; });
    watchRootWhileShown();
}

void X11WindowSystem::raiseOverlays()
{
    // Starts the root watch if an overlay is now shown, then restacks at once rather than waiting
    // for an event.
    watchRootWhileShown();
    // Qt raises a window it shows on its own connection; that must not land after our order.
    x11::XcbConnection::syncQt();
    keepOnTop();
}

std::vector<xcb_window_t> X11WindowSystem::stackingOrder() const
{
    // Works on a copy because the method is const; only overlays with a live, native, visible
    // window count.
    QList<Overlay> overlays = m_overlays;
    overlays.removeIf(
        [](const Overlay& o) { return o.window.isNull() || !o.window->handle() || !o.window->isVisible(); });
    // Level first, then arrival: two overlays of one level with order 3 and 5 come out 3 then 5,
    // so the later one ends in front.
    std::sort(overlays.begin(), overlays.end(), [](const Overlay& a, const Overlay& b) {
        return a.level != b.level ? a.level < b.level : a.order < b.order;
    });
    std::vector<xcb_window_t> order;
    for (const Overlay& o : overlays)
        order.push_back(static_cast<xcb_window_t>(o.window->winId()));
    // With no overlay shown, menus and tooltips are not restacked either, and keepOnTop does
    // nothing.
    if (order.empty())
        return order;
    // Our own menus and tooltips open over the overlay they belong to.
    const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
    for (const QWindow* w : windows) {
        if ((w->type() == Qt::Popup || w->type() == Qt::ToolTip) && w->isVisible() && w->handle())
            order.push_back(static_cast<xcb_window_t>(w->winId()));
    }
    return order;
}

bool X11WindowSystem::isOurs(xcb_window_t window) const
{
    // Only registered overlays count, not menus or tooltips, so events about those still schedule
    // a check.
    return std::any_of(m_overlays.begin(), m_overlays.end(), [window](const Overlay& o) {
        return !o.window.isNull() && o.window->handle() && static_cast<xcb_window_t>(o.window->winId()) == window;
    });
}

void X11WindowSystem::watchRootWhileShown()
{
    const bool shown = std::any_of(m_overlays.begin(), m_overlays.end(), [](const Overlay& o) {
        return !o.window.isNull() && o.window->handle() && o.window->isVisible();
    });
    // Nothing is sent when the watch is already in the wanted state, so repeated signals cost no
    // request.
    if (shown == m_watchingRoot || !m_xcb.isValid())
        return;
    m_watchingRoot = shown;
    // The mask replaces this connection's whole event mask on the root.
    const uint32_t mask = shown ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_xcb.get(), m_xcb.root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_xcb.get());
    // Stopping the timer drops a check queued before the last overlay was hidden.
    if (!shown)
        m_stackingCheck->stop();
}

std::optional<X11WindowSystem::Siblings> X11WindowSystem::siblings() const
{
    xcb_connection_t* c = m_xcb.get();
    // The root's children come back bottom to top, the order keepOnTop walks. A failed query gives
    // nullopt, and keepOnTop then leaves the stack alone.
    const Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_xcb.root()), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    Siblings siblings;
    siblings.windows.assign(first, first + xcb_query_tree_children_length(tree.get()));
    const std::vector<xcb_window_t>& children = siblings.windows;

    // Windows of this process, overlays or not, are never counted as shown by others, and never as
    // lockers.
    QSet<xcb_window_t> ours;
    const QList<QWindow*> windows = QGuiApplication::allWindows();
    for (const QWindow* w : windows)
        if (w->handle())
            ours.insert(static_cast<xcb_window_t>(w->winId()));

    // One round trip for all the attributes, then one for the geometry of the few candidates.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies(children.size());
    // All attribute requests go out before any reply is read. The cookies of our own windows stay
    // default and are never read.
    for (size_t i = 0; i < children.size(); ++i)
        if (!ours.contains(children[i]))
            attributeCookies[i] = xcb_get_window_attributes(c, children[i]);
    siblings.shownByOthers.assign(children.size(), false);
    std::vector<std::pair<size_t, xcb_get_geometry_cookie_t>> candidates;
    for (size_t i = 0; i < children.size(); ++i) {
        if (ours.contains(children[i]))
            continue;
        xcb_generic_error_t* error = nullptr;
        const Owned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, attributeCookies[i], &error));
        // A window that vanished since the tree query answers with an error; the error is freed
        // and the window skipped.
        std::free(error);
        // Unmapped and unviewable windows never count, wherever they sit.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        siblings.shownByOthers[i] = true;
        // Only override-redirect windows can be lockers; managed windows never cap our place.
        if (attributes->override_redirect)
            candidates.emplace_back(i, xcb_get_geometry(c, children[i]));
    }

    // Displays are in device pixels, with Qt's top-left and a scaled size, to match the root
    // coordinates of the geometry replies.
    QList<QRect> displays;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        const QRect g = screen->geometry();
        displays.append(QRect(g.topLeft(), (QSizeF(g.size()) * screen->devicePixelRatio()).toSize()));
    }
    for (const auto& [index, cookie] : candidates) {
        xcb_generic_error_t* error = nullptr;
        const Owned<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, cookie, &error));
        std::free(error);
        // Later replies are still taken but not checked; because candidates run bottom to top, the
        // first match is the lowest locker.
        if (!geometry || siblings.lowestLocker)
            continue;
        const QRect window(geometry->x, geometry->y, geometry->width, geometry->height);
        // A 1920×1080 window at (0,0) contains a display of that size at (0,0); the same window at
        // (0,1) does not.
        if (std::any_of(displays.cbegin(), displays.cend(), [&](const QRect& d) { return window.contains(d); }))
            siblings.lowestLocker = index;
    }
    return siblings;
}

void X11WindowSystem::keepOnTop()
{
    // Runs from the timer and from raiseOverlays. It ends by draining events, so its own round
    // trips leave none pending.
    const std::vector<xcb_window_t> order = stackingOrder();
    if (order.empty() || !m_xcb.isValid())
        return;
    const std::optional<Siblings> around = siblings();
    if (around) {
        // Our place ends below the lowest locker, or at the top.
        const size_t ceiling = around->lowestLocker.value_or(around->windows.size());
        // In place: ours in order below the ceiling, with no window another client shows between
        // them or above them up to the ceiling. Unmapped windows anywhere do not count.
        bool inPlace = true;
        // next counts ours met in order. For stack [A, o1, B, o2] with order [o1, o2] and no
        // locker: A passes while next is 0, o1 makes next 1, and B, shown by another client,
        // breaks the place, so a restack follows. With B unmapped, next reaches 2 and nothing is
        // sent.
        size_t next = 0;
        for (size_t i = 0; i < ceiling && inPlace; ++i) {
            if (next < order.size() && around->windows[i] == order[next])
                ++next;
            else if (next > 0 && around->shownByOthers[i])
                inPlace = false;
        }
        // next < order.size() also catches ours that are out of order or above the locker. For
        // stack [o2, o1], o2 is skipped, o1 gives next 1, and 1 < 2 restacks.
        if (!inPlace || next < order.size())
            restack(order, around->lowestLocker ? around->windows[ceiling] : xcb_window_t{XCB_WINDOW_NONE});
    }
    readEvents();
}

void X11WindowSystem::restack(const std::vector<xcb_window_t>& bottomToTop, xcb_window_t below)
{
    // The first window goes above all siblings or right below the given one, and each later window
    // goes directly above the previous, so the list ends contiguous and in order.
    if (!m_xcb.isValid() || bottomToTop.empty())
        return;
    xcb_connection_t* c = m_xcb.get();
    if (below == XCB_WINDOW_NONE) {
        const uint32_t top = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, bottomToTop.front(), XCB_CONFIG_WINDOW_STACK_MODE, &top);
    } else {
        const uint32_t values[] = {below, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, bottomToTop.front(), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    for (size_t i = 1; i < bottomToTop.size(); ++i) {
        const uint32_t values[] = {bottomToTop[i - 1], XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, bottomToTop[i], XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    xcb_flush(c);
    // scheduleStackingCheck measures its wait from this time.
    m_lastRestack = std::chrono::steady_clock::now();
}

void X11WindowSystem::scheduleStackingCheck() const
{
    // A pending check already covers this event. Without the root watch no overlay is shown, so
    // there is nothing to do.
    if (m_stackingCheck->isActive() || !m_watchingRoot)
        return;
    // 8 ms after a restack the check waits ceil(20 − 8) = 12 ms; 25 ms after, it runs on the next
    // turn of the loop.
    const auto since = std::chrono::steady_clock::now() - m_lastRestack;
    const auto wait = since >= kMinRestackInterval
                          ? std::chrono::milliseconds(0)
                          : std::chrono::ceil<std::chrono::milliseconds>(kMinRestackInterval - since);
    // One check per turn of the event loop, however many windows moved.
    m_stackingCheck->start(wait);
}

void X11WindowSystem::readEvents() const
{
    if (!m_xcb.isValid())
        return;
    xcb_connection_t* c = m_xcb.get();
    // Drains without blocking. It runs after each round trip, because waiting for a reply can pull
    // events off the socket, and the notifier would not fire for those.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        handleEvent(*event);
        std::free(event);
    }
    // A broken connection keeps the socket readable; disabling the notifier stops readEvents from
    // spinning, and the loss is logged once.
    if (xcb_connection_has_error(c) && m_notifier && m_notifier->isEnabled()) {
        m_notifier->setEnabled(false);
        Log::info(QStringLiteral("window system: lost the connection to the X server"));
    }
}

void X11WindowSystem::handleEvent(const xcb_generic_event_t& event) const
{
    // Our own restacks come back as ConfigureNotify of our windows: ignoring them is what keeps
    // restacking from feeding itself. Errors of requests on windows that vanished are expected.
    switch (event.response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY:
        if (!isOurs(reinterpret_cast<const xcb_configure_notify_event_t&>(event).window))
            scheduleStackingCheck();
        break;
    case XCB_MAP_NOTIFY:
        if (!isOurs(reinterpret_cast<const xcb_map_notify_event_t&>(event).window))
            scheduleStackingCheck();
        break;
    case XCB_CIRCULATE_NOTIFY:
        // CirculateNotify schedules a check whoever's window it concerns.
        scheduleStackingCheck();
        break;
    default:
        // Only XFixes selection notify counts; m_xfixesEvents of 0 means there is no XFixes watch.
        if (m_xfixesEvents && (event.response_type & 0x7f) == m_xfixesEvents + XCB_XFIXES_SELECTION_NOTIFY)
            compositorMayHaveChanged();
        break;
    }
}

void X11WindowSystem::setShape(QWindow* window, quint8 kind, const QRegion& region)
{
    const xcb_window_t id = nativeWindow(window);
    if (id == XCB_WINDOW_NONE || !m_hasShape)
        return;
    // The region is in the window's points and is converted with its own ratio. SO_SET replaces
    // the whole shape of that kind, and an empty region sends zero rectangles.
    const std::vector<xcb_rectangle_t> rects = devicePixelRects(region, window->devicePixelRatio());
    xcb_shape_rectangles(m_xcb.get(), XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
    xcb_flush(m_xcb.get());
}

void X11WindowSystem::setClickThrough(QWindow* window, bool clickThrough)
{
    if (clickThrough) {
        // An empty input shape takes no input, so clicks reach the windows below.
        setShape(window, XCB_SHAPE_SK_INPUT, QRegion());
        return;
    }
    const xcb_window_t id = nativeWindow(window);
    if (id == XCB_WINDOW_NONE || !m_hasShape)
        return;
    // A None mask removes the input shape, so the whole window takes input again.
    xcb_shape_mask(m_xcb.get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(m_xcb.get());
}

void X11WindowSystem::setInputRegion(QWindow* window, const QRegion& region)
{
    setShape(window, XCB_SHAPE_SK_INPUT, region);
}

void X11WindowSystem::setVisibleShape(QWindow* window, const QRegion& region)
{
    if (!region.isEmpty()) {
        setShape(window, XCB_SHAPE_SK_BOUNDING, region);
        return;
    }
    const xcb_window_t id = nativeWindow(window);
    if (id == XCB_WINDOW_NONE || !m_hasShape)
        return;
    xcb_shape_mask(m_xcb.get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(m_xcb.get());
}

void X11WindowSystem::setNeverCaptured(QWindow* window, bool never)
{
    // The window's entry is dropped first, so it is listed at most once and only while marked;
    // this happens even when no id is found below.
    m_neverCaptured.removeIf([window](const QPointer<QWindow>& w) { return w.isNull() || w == window; });
    const xcb_window_t id = nativeWindow(window);
    if (id == XCB_WINDOW_NONE)
        return;
    const xcb_atom_t property = m_xcb.atom("_SCRIVIO_NEVER_CAPTURE");
    if (never) {
        m_neverCaptured.append(window);
        const uint32_t one = 1;
        // A value of 1 sets the mark; deleting the property clears it.
        xcb_change_property(m_xcb.get(), XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_CARDINAL, 32, 1, &one);
    } else {
        xcb_delete_property(m_xcb.get(), id, property);
    }
    xcb_flush(m_xcb.get());
}

bool X11WindowSystem::hasCompositor() const
{
    if (!m_xcb.isValid())
        return false;
    xcb_connection_t* c = m_xcb.get();
    const std::string selection = "_NET_WM_CM_S" + std::to_string(m_xcb.screenNumber());
    // One round trip per call; the owner is none when no compositing manager holds the selection.
    const Owned<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_xcb.atom(selection)), nullptr));
    // Events queued while waiting for the reply are handled before returning.
    readEvents();
    return reply && reply->owner != XCB_WINDOW_NONE;
}

void X11WindowSystem::takeKeyboard(QWindow* window)
{
    const xcb_window_t id = nativeWindow(window);
    if (id == XCB_WINDOW_NONE)
        return;
    // No window manager hands focus to an override-redirect window: take it ourselves. The window
    // must be mapped for that, and Qt may have sent the map only just now.
    x11::XcbConnection::syncQt();
    // With PointerRoot as the revert target, focus falls back to the pointer's root if this window
    // goes away. Qt is told as well, so it treats the window as active.
    xcb_set_input_focus(m_xcb.get(), XCB_INPUT_FOCUS_POINTER_ROOT, id, XCB_CURRENT_TIME);
    xcb_flush(m_xcb.get());
    window->requestActivate();
}

std::optional<quint64> X11WindowSystem::activeWindow() const
{
    if (!m_xcb.isValid())
        return std::nullopt;
    xcb_connection_t* c = m_xcb.get();
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, m_xcb.root(), m_xcb.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    readEvents();
    // Only one 32-bit window value is read; a missing, short or wrongly formatted property gives
    // nullopt.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    const xcb_window_t window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

bool X11WindowSystem::activateWindow(quint64 windowID)
{
    // X window ids are 32-bit, so zero or anything wider cannot name a window.
    if (!m_xcb.isValid() || windowID == 0 || windowID > UINT32_MAX)
        return false;
    xcb_connection_t* c = m_xcb.get();
    const auto window = static_cast<xcb_window_t>(windowID);
    xcb_generic_error_t* error = nullptr;
    // The attributes query only checks that the window exists; a vanished id fails here instead of
    // sending a message about it.
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    std::free(error);
    readEvents();
    if (!attributes)
        return false;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_xcb.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // a request on the user's behalf, as a pager makes it
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with these masks so the window manager receives it; data32[1] is the
    // timestamp, none here.
    xcb_send_event(c, 0, m_xcb.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

QPointF X11WindowSystem::pointerLocation() const
{
    if (!m_xcb.isValid())
        return {};
    xcb_connection_t* c = m_xcb.get();
    const Owned<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, m_xcb.root()), nullptr));
    readEvents();
    if (!reply)
        return {};
    // Root coordinates are device pixels. They are turned into points per screen, then passed
    // through Screens::toGlobal.
    return Screens::toGlobal(devicePixelsToPoints(QPointF(reply->root_x, reply->root_y)));
}

quint16 X11WindowSystem::pointerMask() const
{
    if (!m_xcb.isValid())
        return 0;
    xcb_connection_t* c = m_xcb.get();
    // The query's mask holds both button and modifier state, so one call serves buttons and Caps
    // Lock; it is 0 without a connection or reply.
    const Owned<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, m_xcb.root()), nullptr));
    readEvents();
    return reply ? reply->mask : 0;
}

bool X11WindowSystem::isPrimaryButtonDown() const
{
    return pointerMask() & XCB_KEY_BUT_MASK_BUTTON_1;
}

bool X11WindowSystem::isAnyButtonDown() const
{
    return pointerMask() & (XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3 |
                            XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5);
}

bool X11WindowSystem::isCapsLockOn() const
{
    return pointerMask() & XCB_KEY_BUT_MASK_LOCK;
}

QList<quint32> X11WindowSystem::keysDown() const
{
    if (!m_xcb.isValid())
        return {};
    xcb_connection_t* c = m_xcb.get();
    const Owned<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    readEvents();
    QList<quint32> down;
    if (!keymap)
        return down;
    // The keymap is a 256-bit vector, with bit x%8 of byte x/8 for keycode x, so keycode 38 is bit
    // 6 of byte 4. Keycodes the table cannot name still count, as kUnnamedKey.
    for (int x = 0; x < 256; ++x) {
        if (keymap->keys[x / 8] & (1u << (x % 8)))
            down.append(KeyCodeTable::keyCode(static_cast<quint8>(x)).value_or(kUnnamedKey));
    }
    return down;
}

} // namespace scrivio
