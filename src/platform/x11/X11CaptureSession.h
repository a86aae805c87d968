#pragma once

#include "platform/ScreenGrabber.h"
#include "platform/x11/X11DamageTracker.h"
#include "platform/x11/X11TopLevels.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbIdPool.h"
#include "platform/x11/XcbImageReader.h"

#include <QRect>
#include <QString>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <xcb/render.h>
#include <xcb/xfixes.h>

namespace scrivio::x11 {

class XcbCheckedRequests;

// One connection to the X server and everything captures that leave windows out keep on it.
//
// For its whole life the session holds an automatic redirect of the root's children: the server then
// keeps every top-level window's contents in a pixmap of its own, whatever covers it. Any number
// of clients may hold automatic redirects next to a compositing manager's manual one, and ours
// outlives the manager's. A capture draws the desktop again from those pixmaps, leaving out the
// windows it was asked to: bottom to top with Render (opaque windows copied, translucent ones
// blended), each clipped to its shape minus what opaque windows above it cover, over the wallpaper.
//
// Where the redirect begins, the server fills each window's new pixmap from the screen: exactly the
// window's own pixels wherever it showed. The parts that other windows covered get Expose events,
// and the window paints them again. So a window shown after the session began, and left out of a
// capture, leaves nothing of itself behind in the windows under it; one shown before may, until
// they have repainted.
//
// Closing the connection lets the server drop the redirect, the pixmaps, the pictures and the
// shared memory at once: a session lasts only as long as captures may need it.
//
// The overlay window of the Composite extension is never asked for: without a compositing
// manager that would map a window that blacks out the screen.
class X11CaptureSession {
public:
    X11CaptureSession();
    ~X11CaptureSession();
    X11CaptureSession(const X11CaptureSession&) = delete;
    X11CaptureSession& operator=(const X11CaptureSession&) = delete;

    // Why captures cannot work here (no server, or Composite, Render or XFixes missing); empty
    // when they can.
    QString unavailableReason() const { return m_unavailable; }
    // The connection failed or broke: a new session is needed.
    bool isLost() const;
    int fileDescriptor() const;

    // Takes in what the server reported since the last call.
    void processEvents();
    ScreenGrabber::Result capture(const QRect& rect, const QList<quint64>& excluding, bool excludingApp);

    // Whether the server can tell which parts of the screen changed (the DAMAGE extension).
    bool canTrackChanges() const { return m_damageEvents != 0; }
    // From now on, notes what changes on the screen (see X11DamageTracker); everything counts as
    // changed at first.
    void trackChanges();
    bool tracksChanges() const { return m_damage != nullptr; }
    std::vector<X11DamageTracker::Change> takeChanges();
    // The top-level windows whose changes a capture leaving these windows out does not show.
    std::unordered_set<xcb_window_t> leftOut(const QList<quint64>& excluding);

    // Cuts the connection as a server that went away would.
    void breakConnection();

private:
    struct Format {
        xcb_render_pictformat_t id = 0;
        bool hasAlpha = false;
    };
    struct Layer {
        X11TopLevels::Window* window;
        bool blend;
        xcb_xfixes_region_t visible = 0;
    };

    bool checkExtensions();
    void readFormats();
    void handle(const xcb_generic_event_t& event);
    ScreenGrabber::Result attempt(const QRect& rect, const QList<quint64>& excluding, bool excludingApp,
                                  std::vector<xcb_window_t>& failed);
    std::vector<Layer> chooseLayers(const std::vector<xcb_window_t>& stack, const QRect& rect,
                                    const QList<quint64>& excluding, bool excludingApp, XcbCheckedRequests& checks);
    void cull(std::vector<Layer>& layers, xcb_xfixes_region_t area, xcb_xfixes_region_t background,
              XcbCheckedRequests& checks);
    void paint(const std::vector<Layer>& layers, const QRect& rect, xcb_xfixes_region_t background);
    void ensureTarget(QSize size);
    void refreshWallpaper(XcbCheckedRequests& checks);
    xcb_xfixes_region_t newRegion(const QRect& rect = {});
    void dropRegion(xcb_xfixes_region_t region);

    XcbConnection m_xcb;
    std::unique_ptr<XcbIdPool> m_ids;
    std::unique_ptr<X11TopLevels> m_topLevels;
    std::unique_ptr<XcbImageReader> m_reader;
    QString m_unavailable;
    uint8_t m_xfixesEvents = 0;
    uint8_t m_damageEvents = 0;
    std::unordered_map<xcb_visualid_t, Format> m_formats;
    Format m_rootFormat;
    uint8_t m_rootDepth = 0;
    QSize m_rootSize;

    xcb_pixmap_t m_target = 0;
    xcb_render_picture_t m_targetPicture = 0;
    QSize m_targetSize;

    xcb_atom_t m_wallpaperAtom = XCB_ATOM_NONE;
    xcb_render_picture_t m_wallpaper = 0;
    bool m_wallpaperDue = true;

    std::unique_ptr<X11DamageTracker> m_damage; // while changes are tracked
};

} // namespace scrivio::x11
