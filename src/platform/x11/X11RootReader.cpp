/*
 * Captures a rectangle of the screen by reading the root window over a connection of its own. All
 * checks run once at construction: connection, 24-bit root depth, a pixel layout the image reader
 * supports, and whether Composite, Render and XFixes are present. Any failure is kept as a reason
 * that every capture returns. Each capture first asks the root's current size, reads only the part
 * of the rectangle on the root, and paints it into a black image when the rectangle reaches past
 * the root.
 */
#include "platform/x11/X11RootReader.h"

#include <QPainter>

#include <sys/socket.h>
#include <xcb/composite.h>
#include <xcb/render.h>
#include <xcb/xfixes.h>

namespace scrivio::x11 {

X11RootReader::X11RootReader()
{
    if (!m_xcb.isValid()) {
        m_unavailable = QStringLiteral("no connection to the X server");
        return;
    }
    xcb_connection_t* c = m_xcb.get();
    // Starts the MIT-SHM query without waiting, so its answer is likely in by the time it is
    // needed.
    xcb_prefetch_extension_data(c, &xcb_shm_id);
    m_canComposite = true;
    for (xcb_extension_t* extension : {&xcb_composite_id, &xcb_render_id, &xcb_xfixes_id}) {
        const xcb_query_extension_reply_t* present = xcb_get_extension_data(c, extension);
        // All three extensions must be present; a missing reply counts as absent.
        m_canComposite = m_canComposite && present && present->present;
    }
    const xcb_screen_t* screen = m_xcb.screen();
    m_reader = std::make_unique<XcbImageReader>(c, QSize(screen->width_in_pixels, screen->height_in_pixels));
    if (screen->root_depth != 24)
        m_unavailable = QStringLiteral("screens of depth %1 are not supported").arg(screen->root_depth);
    else if (!m_reader->isSupported())
        m_unavailable = QStringLiteral("the X server's pixel layout is not supported");
}

bool X11RootReader::isLost() const
{
    return !m_xcb.isValid() || xcb_connection_has_error(m_xcb.get());
}

void X11RootReader::breakConnection()
{
    if (m_xcb.isValid())
        shutdown(xcb_get_file_descriptor(m_xcb.get()), SHUT_RDWR);
}

ScreenGrabber::Result X11RootReader::capture(const QRect& rect)
{
    if (!m_unavailable.isEmpty())
        return {{}, m_unavailable};
    if (rect.isEmpty())
        return {{}, QStringLiteral("the area is empty")};
    xcb_connection_t* c = m_xcb.get();
    // The root's size follows the displays; asking costs one round trip, as the read does anyway.
    const Owned<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(c, xcb_get_geometry(c, m_xcb.root()), nullptr));
    if (!root)
        return {{}, QStringLiteral("lost the connection to the X server")};
    const QSize rootSize(root->width, root->height);
    m_reader->setRootSize(rootSize);
    // The server reads only what lies on the root; the rest stays black.
    const QRect onRoot = rect & QRect(QPoint(0, 0), rootSize);
    QImage image(rect.size(), QImage::Format_RGB32);
    // Only the part off the root needs black; otherwise every pixel is overwritten.
    if (onRoot != rect)
        image.fill(Qt::black);
    if (!onRoot.isEmpty()) {
        QString error;
        const QImage part = m_reader->read(m_xcb.root(), onRoot, &error);
        // The segment is given back after every read, whether or not it succeeded.
        m_reader->releaseSegment();
        if (part.isNull())
            return {{}, isLost() ? QStringLiteral("lost the connection to the X server") : error};
        if (onRoot == rect)
            return {part, {}};
        // The part goes at its offset inside the rectangle: for rect (-10,-5) 100x100, onRoot is
        // (0,0) 90x95 and is drawn at (10,5).
        QPainter(&image).drawImage(onRoot.topLeft() - rect.topLeft(), part);
    }
    return {std::move(image), {}};
}

} // namespace scrivio::x11
