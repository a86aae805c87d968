/*
 * Captures the X desktop as it would look without chosen windows. The root's children are
 * redirected offscreen with Composite so each keeps its own contents, and a capture composes those
 * with Render into one server-side target pixmap, clipped by XFixes regions, then reads it back.
 * The constructor leaves a reason in m_unavailable when anything is missing, and every capture
 * returns it. processEvents feeds the connection's events to the top-level tracker and, once
 * trackChanges made it, the damage tracker. A capture picks layers top down, culls them against
 * opaque windows above, and paints them bottom up over wallpaper or black.
 */
#include "platform/x11/X11CaptureSession.h"

#include "platform/x11/XcbCheckedRequests.h"

#include <string>
#include <sys/socket.h>
#include <unordered_set>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shape.h>

namespace scrivio::x11 {

namespace {

// Narrows the rectangle to the protocol's 16-bit fields.
xcb_rectangle_t toXcb(const QRect& r)
{
    return {static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
            static_cast<uint16_t>(r.height())};
}

} // namespace

X11CaptureSession::X11CaptureSession()
{
    // Without a connection nothing else is set up; the destructor and the event methods test the
    // same condition.
    if (!m_xcb.isValid()) {
        m_unavailable = QStringLiteral("no connection to the X server");
        return;
    }
    if (!checkExtensions())
        return;
    xcb_connection_t* c = m_xcb.get();
    const xcb_window_t root = m_xcb.root();

    // Checked, so that the redirect is in effect once this returns: windows shown after that have
    // their contents kept apart from their first paint.
    const Owned<xcb_generic_error_t> refused(
        xcb_request_check(c, xcb_composite_redirect_subwindows_checked(c, root, XCB_COMPOSITE_REDIRECT_AUTOMATIC)));
    if (refused) {
        m_unavailable =
            QStringLiteral("the X server refused to redirect the windows (error %1)").arg(refused->error_code);
        return;
    }
    // Substructure notify on the root reports top-level windows mapped, moved and restacked,
    // structure notify the root's own resizes, and property change the wallpaper property; handle
    // sorts them.
    const uint32_t mask =
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // A compositing manager that starts or stops may leave pixmaps that no longer follow their
    // windows; its selection tells when.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(m_xcb.screenNumber());
    xcb_xfixes_select_selection_input(c, root, m_xcb.atom(selection),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    m_wallpaperAtom = m_xcb.atom("_XROOTPMAP_ID");

    // One id pool serves the tracker, the regions, the target and the wallpaper picture, which
    // take ids from it and give them back.
    m_ids = std::make_unique<XcbIdPool>(c);
    m_topLevels = std::make_unique<X11TopLevels>(m_xcb, *m_ids);
    m_reader = std::make_unique<XcbImageReader>(c, m_rootSize);
    if (!m_reader->isSupported())
        m_unavailable = QStringLiteral("the X server's pixel layout is not supported");
    xcb_flush(c);
}

X11CaptureSession::~X11CaptureSession()
{
    if (!m_xcb.isValid())
        return;
    // The damage tracker was made with the top levels, so it goes first; target and wallpaper are
    // then freed and flushed so the server receives the frees.
    m_damage.reset();
    m_topLevels.reset();
    m_reader.reset();
    xcb_connection_t* c = m_xcb.get();
    if (m_targetPicture)
        xcb_render_free_picture(c, m_targetPicture);
    if (m_target)
        xcb_free_pixmap(c, m_target);
    if (m_wallpaper)
        xcb_render_free_picture(c, m_wallpaper);
    xcb_flush(c);
}

bool X11CaptureSession::checkExtensions()
{
    xcb_connection_t* c = m_xcb.get();
    // Prefetching sends every extension query at once, so the lookups below wait for one round
    // trip instead of five.
    xcb_prefetch_extension_data(c, &xcb_composite_id);
    xcb_prefetch_extension_data(c, &xcb_render_id);
    xcb_prefetch_extension_data(c, &xcb_xfixes_id);
    xcb_prefetch_extension_data(c, &xcb_shm_id);
    xcb_prefetch_extension_data(c, &xcb_damage_id);
    const struct {
        xcb_extension_t* extension;
        const char* name;
    } required[] = {{&xcb_composite_id, "Composite"}, {&xcb_render_id, "Render"}, {&xcb_xfixes_id, "XFixes"}};
    for (const auto& r : required) {
        const xcb_query_extension_reply_t* present = xcb_get_extension_data(c, r.extension);
        if (!present || !present->present) {
            m_unavailable = QStringLiteral("the X server has no %1 extension").arg(QLatin1String(r.name));
            return false;
        }
        // XFixes numbers its events from first_event; handle adds it to recognise selection
        // notifies.
        if (r.extension == &xcb_xfixes_id)
            m_xfixesEvents = present->first_event;
    }
    // Each extension wants to hear which version the client speaks before anything else.
    const auto composite = xcb_composite_query_version(c, 0, 4);
    const auto xfixes = xcb_xfixes_query_version(c, 5, 0);
    const auto render = xcb_render_query_version(c, 0, 11);
    const Owned<xcb_composite_query_version_reply_t> compositeVersion(
        xcb_composite_query_version_reply(c, composite, nullptr));
    const Owned<xcb_xfixes_query_version_reply_t> xfixesVersion(xcb_xfixes_query_version_reply(c, xfixes, nullptr));
    const Owned<xcb_render_query_version_reply_t> renderVersion(xcb_render_query_version_reply(c, render, nullptr));
    // Without DAMAGE captures still work; only which parts changed cannot be told.
    if (const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
        damage && damage->present) {
        const Owned<xcb_damage_query_version_reply_t> damageVersion(
            xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        // Only a DAMAGE that answered its version gets its event base recorded.
        if (damageVersion)
            m_damageEvents = damage->first_event;
    }
    // Named pixmaps came with Composite 0.2, regions with XFixes 2.
    if (!compositeVersion || (compositeVersion->major_version == 0 && compositeVersion->minor_version < 2) ||
        !xfixesVersion || xfixesVersion->major_version < 2 || !renderVersion) {
        m_unavailable = QStringLiteral("the X server's Composite, Render or XFixes extension is too old");
        return false;
    }

    const xcb_screen_t* screen = m_xcb.screen();
    if (!screen) {
        m_unavailable = QStringLiteral("the X server has no screen %1").arg(m_xcb.screenNumber());
        return false;
    }
    m_rootDepth = screen->root_depth;
    m_rootSize = QSize(screen->width_in_pixels, screen->height_in_pixels);
    readFormats();
    const auto root = m_formats.find(screen->root_visual);
    // Only depth 24 with a Render format for the root visual passes; a depth-30 screen, or an
    // empty format map after a failed query, ends here.
    if (m_rootDepth != 24 || root == m_formats.end()) {
        m_unavailable = QStringLiteral("screens of depth %1 are not supported").arg(m_rootDepth);
        return false;
    }
    m_rootFormat = root->second;
    return true;
}

// Maps every visual on every screen to its Render format and whether that format has alpha;
// chooseLayers skips windows whose visual has no entry.
void X11CaptureSession::readFormats()
{
    xcb_connection_t* c = m_xcb.get();
    const Owned<xcb_render_query_pict_formats_reply_t> reply(
        xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    // Without a reply the map stays empty, and checkExtensions then refuses the root visual.
    if (!reply)
        return;
    std::unordered_map<xcb_render_pictformat_t, bool> alpha;
    for (auto f = xcb_render_query_pict_formats_formats_iterator(reply.get()); f.rem; xcb_render_pictforminfo_next(&f))
        alpha[f.data->id] = f.data->direct.alpha_mask != 0;
    for (auto s = xcb_render_query_pict_formats_screens_iterator(reply.get()); s.rem; xcb_render_pictscreen_next(&s)) {
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d)) {
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem; xcb_render_pictvisual_next(&v))
                m_formats[v.data->visual] = {v.data->format, alpha[v.data->format]};
        }
    }
}

bool X11CaptureSession::isLost() const
{
    // A connection in error stays so, for instance after breakConnection, so this stays true.
    return !m_xcb.isValid() || xcb_connection_has_error(m_xcb.get());
}

int X11CaptureSession::fileDescriptor() const
{
    return m_xcb.isValid() ? xcb_get_file_descriptor(m_xcb.get()) : -1;
}

void X11CaptureSession::breakConnection()
{
    // Shuts the socket both ways without closing it, so the descriptor stays open while every
    // later exchange over it fails and the session reports itself lost.
    if (m_xcb.isValid())
        shutdown(xcb_get_file_descriptor(m_xcb.get()), SHUT_RDWR);
}

void X11CaptureSession::processEvents()
{
    if (!m_xcb.isValid() || !m_topLevels)
        return;
    xcb_connection_t* c = m_xcb.get();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        // Errors of unchecked requests land here: they concern windows that went away meanwhile,
        // and the checked request about the same window tells the capture.
        if (event->response_type != 0)
            handle(*event);
        std::free(event);
    }
    // The damage tracker settles once per batch, after every event of it was handled.
    if (m_damage)
        m_damage->settle();
}

void X11CaptureSession::handle(const xcb_generic_event_t& event)
{
    // The top bit only marks events another client sent with SendEvent; they count the same.
    const uint8_t type = event.response_type & 0x7f;
    if (m_damage && m_damage->handleDamage(event))
        return;
    // A compositing manager's selection changed hands: every top level is renamed and the whole
    // desktop counts as changed.
    if (type == m_xfixesEvents + XCB_XFIXES_SELECTION_NOTIFY) {
        m_topLevels->renameAll();
        if (m_damage)
            m_damage->everything();
        return;
    }
    if (type == XCB_CONFIGURE_NOTIFY) {
        const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        // Only the root's configure is taken here, as a screen resize; other windows' configures
        // fall through to the top levels.
        if (e.window == m_xcb.root()) {
            m_rootSize = QSize(e.width, e.height);
            m_reader->setRootSize(m_rootSize);
            if (m_damage)
                m_damage->everything();
            return;
        }
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        // Root property changes other than the wallpaper are dropped; the new wallpaper is read at
        // the next capture, not now.
        if (e.window == m_xcb.root()) {
            if (e.atom == m_wallpaperAtom) {
                m_wallpaperDue = true;
                if (m_damage)
                    m_damage->everything();
            }
            return;
        }
    }
    // The damage tracker brackets the top levels' handling of the same event.
    if (m_damage)
        m_damage->before(event);
    m_topLevels->handle(event);
    if (m_damage)
        m_damage->after(event);
}

void X11CaptureSession::trackChanges()
{
    // Starts tracking once, and only on a usable session; a second call does nothing while the
    // tracker lives.
    if (m_damage || !canTrackChanges() || !m_unavailable.isEmpty() || isLost())
        return;
    xcb_connection_t* c = m_xcb.get();
    const Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_xcb.root()), nullptr));
    if (!tree)
        return;
    // As in attempt, pending events are handled before the queried stack is used, so the top
    // levels and the new tracker start from the same state.
    processEvents();
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const std::vector<xcb_window_t> stack(children, children + xcb_query_tree_children_length(tree.get()));
    m_topLevels->refresh(stack);
    m_damage = std::make_unique<X11DamageTracker>(m_xcb, *m_ids, *m_topLevels, m_damageEvents);
    m_damage->start(stack);
}

std::vector<X11DamageTracker::Change> X11CaptureSession::takeChanges()
{
    return m_damage ? m_damage->take() : std::vector<X11DamageTracker::Change>();
}

std::unordered_set<xcb_window_t> X11CaptureSession::leftOut(const QList<quint64>& excluding)
{
    // Answers top-level ids: each excluded id stands for the known top level that holds it, and
    // every known never-captured top level is added; empty before the top levels exist.
    std::unordered_set<xcb_window_t> left;
    if (!m_topLevels)
        return left;
    const std::unordered_set<xcb_window_t> known = m_topLevels->ids();
    for (const quint64 id : excluding) {
        // 0 and ids beyond 32 bits name no X window and are skipped.
        if (id != 0 && id <= UINT32_MAX)
            left.insert(m_topLevels->topLevelOf(static_cast<xcb_window_t>(id), known));
    }
    for (const xcb_window_t window : known) {
        if (const X11TopLevels::Window* w = m_topLevels->find(window); w && w->isNeverCaptured())
            left.insert(window);
    }
    return left;
}

ScreenGrabber::Result X11CaptureSession::capture(const QRect& rect, const QList<quint64>& excluding, bool excludingApp)
{
    // A session that could not start answers every capture with its reason.
    if (!m_unavailable.isEmpty())
        return {{}, m_unavailable};
    if (rect.isEmpty())
        return {{}, QStringLiteral("the area is empty")};
    // Offsets within the area go into the signed 16-bit fields of the composite requests in paint,
    // so neither side may pass 0x7fff.
    if (rect.width() > 0x7fff || rect.height() > 0x7fff)
        return {{}, QStringLiteral("the area is too large")};
    // A window that vanished during the walk fails only its own requests; drawing again without it
    // gives what the screen shows now. Once is enough: the second walk skips what failed.
    for (int round = 0;; ++round) {
        std::vector<xcb_window_t> failed;
        ScreenGrabber::Result result = attempt(rect, excluding, excludingApp, failed);
        // A failed root request can only be the wallpaper picture: its id goes back to the pool
        // and the background turns black. E.g. a window closed between the tree query and its
        // composite fails round 0, and round 1 draws the desktop without it.
        for (const xcb_window_t window : failed) {
            if (window == m_xcb.root()) {
                m_ids->give(m_wallpaper);
                m_wallpaper = 0;
            } else
                m_topLevels->markFailed(window);
        }
        if (failed.empty() || round == 1 || isLost())
            return result;
    }
}

ScreenGrabber::Result X11CaptureSession::attempt(const QRect& rect, const QList<quint64>& excluding, bool excludingApp,
                                                 std::vector<xcb_window_t>& failed)
{
    xcb_connection_t* c = m_xcb.get();
    const Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_xcb.root()), nullptr));
    if (!tree)
        return {{}, QStringLiteral("lost the connection to the X server")};
    // Every event the server sent before the stack it reported has arrived with it.
    processEvents();
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const std::vector<xcb_window_t> stack(children, children + xcb_query_tree_children_length(tree.get()));
    m_topLevels->refresh(stack);

    // Collects checked requests with the window each concerns, to tell which windows failed.
    XcbCheckedRequests checks;
    std::vector<Layer> layers = chooseLayers(stack, rect, excluding, excludingApp, checks);
    // The target must exist before paint and the read; it may be larger than the area.
    ensureTarget(rect.size());
    refreshWallpaper(checks);

    // area is the capture rectangle in desktop coordinates; cull fills background with what no
    // opaque layer covers.
    const xcb_xfixes_region_t area = newRegion(rect);
    const xcb_xfixes_region_t background = newRegion();
    cull(layers, area, background, checks);
    paint(layers, rect, background);
    dropRegion(area);
    dropRegion(background);
    for (const Layer& layer : layers)
        dropRegion(layer.visible);

    QString error;
    QImage image = m_reader->read(m_target, QRect(QPoint(0, 0), rect.size()), &error);
    // Failures are taken after the read, so they cover every request of this attempt.
    failed = checks.takeFailures(c);
    if (image.isNull())
        return {{}, isLost() ? QStringLiteral("lost the connection to the X server") : error};
    return {std::move(image), {}};
}

std::vector<X11CaptureSession::Layer> X11CaptureSession::chooseLayers(const std::vector<xcb_window_t>& stack,
                                                                      const QRect& rect,
                                                                      const QList<quint64>& excluding,
                                                                      bool excludingApp, XcbCheckedRequests& checks)
{
    // Excluded ids are mapped to the top level in the current stack that holds them.
    const std::unordered_set<xcb_window_t> inStack(stack.begin(), stack.end());
    std::unordered_set<xcb_window_t> left;
    for (const quint64 id : excluding) {
        if (id != 0 && id <= UINT32_MAX)
            left.insert(m_topLevels->topLevelOf(static_cast<xcb_window_t>(id), inStack));
    }
    std::vector<Layer> layers;
    // The tree lists children bottom-most first, so walking it backwards yields the topmost layer
    // first, as cull needs.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        X11TopLevels::Window* w = m_topLevels->find(*it);
        if (!w || !w->mapped || w->inputOnly || w->failed || !w->outer.intersects(rect))
            continue;
        if (left.contains(w->id) || w->isNeverCaptured() || (excludingApp && w->isOurs()))
            continue;
        const auto format = m_formats.find(w->visual);
        // A window whose visual has no Render format, or whose contents cannot be had, is left out
        // as if excluded.
        if (format == m_formats.end() || !m_topLevels->ensureContents(*w, format->second.id, checks))
            continue;
        // A format with alpha makes the layer blend over what lies below instead of covering it.
        layers.push_back({w, format->second.hasAlpha});
    }
    return layers;
}

void X11CaptureSession::cull(std::vector<Layer>& layers, xcb_xfixes_region_t area, xcb_xfixes_region_t background,
                             XcbCheckedRequests& checks)
{
    // Top down: each window keeps what the opaque windows above it leave visible of its shape.
    xcb_connection_t* c = m_xcb.get();
    const xcb_xfixes_region_t covered = newRegion();
    // One id serves each window's shape in turn: created from the window, used, then destroyed
    // before the next.
    const xcb_xfixes_region_t shape = m_ids->take();
    for (Layer& layer : layers) {
        const X11TopLevels::Window& w = *layer.window;
        checks.add(xcb_xfixes_create_region_from_window_checked(c, shape, w.id, XCB_SHAPE_SK_BOUNDING), w.id);
        // The shape is relative to the inside of the border, the outer rectangle to its outside.
        xcb_xfixes_translate_region(c, shape, static_cast<int16_t>(w.outer.x() + w.border),
                                    static_cast<int16_t>(w.outer.y() + w.border));
        xcb_xfixes_intersect_region(c, shape, area, shape);
        layer.visible = newRegion();
        xcb_xfixes_subtract_region(c, shape, covered, layer.visible);
        // Translucent layers cover nothing, so windows below them stay visible for blending.
        if (!layer.blend)
            xcb_xfixes_union_region(c, covered, shape, covered);
        xcb_xfixes_destroy_region(c, shape);
    }
    m_ids->give(shape);
    // With one opaque window over the left half of a 100×100 area, background is the right 50×100.
    xcb_xfixes_subtract_region(c, area, covered, background);
    dropRegion(covered);
}

void X11CaptureSession::paint(const std::vector<Layer>& layers, const QRect& rect, xcb_xfixes_region_t background)
{
    xcb_connection_t* c = m_xcb.get();
    // Regions are in desktop coordinates; this origin moves them into the target, so for an area
    // at (200, 100) desktop (200, 100) lands at (0, 0).
    const auto originX = static_cast<int16_t>(-rect.x());
    const auto originY = static_cast<int16_t>(-rect.y());
    // The background clip lets wallpaper or black through only where no opaque window lies.
    xcb_xfixes_set_picture_clip_region(c, m_targetPicture, background, originX, originY);
    if (m_wallpaper) {
        // The wallpaper picture repeats, so any desktop position samples it, tiled.
        xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, m_wallpaper, XCB_RENDER_PICTURE_NONE, m_targetPicture,
                             static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()), 0, 0, 0, 0,
                             static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height()));
    } else {
        const xcb_render_color_t black{0, 0, 0, 0xffff};
        const xcb_rectangle_t all = toXcb(QRect(QPoint(0, 0), rect.size()));
        xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_SRC, m_targetPicture, black, 1, &all);
    }
    // Bottom up, each layer clipped to its visible region: opaque ones replace the pixels,
    // translucent ones draw over what is already there.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const X11TopLevels::Window& w = *it->window;
        // A 300×200 window at (150, 50) and a 100×100 area at (200, 100) give part (200, 100, 100,
        // 100), read from (50, 50) in the window and drawn at (0, 0).
        const QRect part = w.outer & rect;
        xcb_xfixes_set_picture_clip_region(c, m_targetPicture, it->visible, originX, originY);
        xcb_render_composite(c, it->blend ? XCB_RENDER_PICT_OP_OVER : XCB_RENDER_PICT_OP_SRC, w.picture,
                             XCB_RENDER_PICTURE_NONE, m_targetPicture, static_cast<int16_t>(part.x() - w.outer.x()),
                             static_cast<int16_t>(part.y() - w.outer.y()), 0, 0,
                             static_cast<int16_t>(part.x() - rect.x()), static_cast<int16_t>(part.y() - rect.y()),
                             static_cast<uint16_t>(part.width()), static_cast<uint16_t>(part.height()));
    }
}

void X11CaptureSession::ensureTarget(QSize size)
{
    if (m_target && m_targetSize.width() >= size.width() && m_targetSize.height() >= size.height())
        return;
    xcb_connection_t* c = m_xcb.get();
    // Growing frees the old pixmap and picture and recreates them under the same ids.
    if (m_target) {
        xcb_render_free_picture(c, m_targetPicture);
        xcb_free_pixmap(c, m_target);
    } else {
        m_target = m_ids->take();
        m_targetPicture = m_ids->take();
    }
    // It only grows: a lens and a full-screen capture then share it, and nothing is allocated per frame.
    m_targetSize = m_targetSize.expandedTo(size);
    // Each side keeps its largest value so far: 400×300 then 800×100 gives 800×300, made at root
    // depth and format.
    xcb_create_pixmap(c, m_rootDepth, m_target, m_xcb.root(), static_cast<uint16_t>(m_targetSize.width()),
                      static_cast<uint16_t>(m_targetSize.height()));
    xcb_render_create_picture(c, m_targetPicture, m_target, m_rootFormat.id, 0, nullptr);
}

void X11CaptureSession::refreshWallpaper(XcbCheckedRequests& checks)
{
    if (!m_wallpaperDue)
        return;
    m_wallpaperDue = false;
    xcb_connection_t* c = m_xcb.get();
    // The old picture goes first, so a property that no longer names a pixmap leaves the
    // background black.
    if (m_wallpaper) {
        xcb_render_free_picture(c, m_wallpaper);
        m_ids->give(m_wallpaper);
        m_wallpaper = 0;
    }
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, m_xcb.root(), m_wallpaperAtom, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    // The property must hold at least one 32-bit item, whose 4 bytes are the pixmap id.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return;
    const xcb_pixmap_t pixmap = *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
    if (pixmap == XCB_PIXMAP_NONE)
        return;
    // Our picture holds on to the pixmap, so it stays usable when its owner lets go of it; a pixmap
    // of another depth fails here and leaves the background black.
    m_wallpaper = m_ids->take();
    const uint32_t repeat = XCB_RENDER_REPEAT_NORMAL;
    // Checked against the root, so a failure makes capture drop the picture.
    checks.add(
        xcb_render_create_picture_checked(c, m_wallpaper, pixmap, m_rootFormat.id, XCB_RENDER_CP_REPEAT, &repeat),
        m_xcb.root());
}

xcb_xfixes_region_t X11CaptureSession::newRegion(const QRect& rect)
{
    const xcb_xfixes_region_t region = m_ids->take();
    if (rect.isEmpty()) {
        xcb_xfixes_create_region(m_xcb.get(), region, 0, nullptr);
    } else {
        const xcb_rectangle_t r = toXcb(rect);
        xcb_xfixes_create_region(m_xcb.get(), region, 1, &r);
    }
    return region;
}

void X11CaptureSession::dropRegion(xcb_xfixes_region_t region)
{
    if (!region)
        return;
    xcb_xfixes_destroy_region(m_xcb.get(), region);
    m_ids->give(region);
}

} // namespace scrivio::x11
