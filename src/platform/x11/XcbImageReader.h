#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstddef>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace scrivio::x11 {

// Reads pixels of a depth-24 drawable back from the server. With MIT-SHM the server writes them into
// a segment we share, sized to the root and made again when the root changes size; without it (a
// remote display) they come through the socket with GetImage.
class XcbImageReader {
public:
    XcbImageReader(xcb_connection_t* connection, QSize rootSize);
    ~XcbImageReader();
    XcbImageReader(const XcbImageReader&) = delete;
    XcbImageReader& operator=(const XcbImageReader&) = delete;

    // Whether the server's depth-24 pixels are 32-bit words in our byte order, the only layout read.
    bool isSupported() const { return m_supported; }

    // The rectangle of the drawable (its own coordinates), as Format_RGB32; null with the reason on
    // failure.
    QImage read(xcb_drawable_t drawable, const QRect& rect, QString* error);
    void setRootSize(QSize rootSize);
    // Gives the shared memory back; the next read makes it again.
    void releaseSegment();

private:
    bool ensureSegment(std::size_t bytes);
    QImage readWithShm(xcb_drawable_t drawable, const QRect& rect, QString* error);
    QImage readWithGetImage(xcb_drawable_t drawable, const QRect& rect, QString* error);

    xcb_connection_t* m_connection;
    QSize m_rootSize;
    bool m_supported = false;
    bool m_hasShm = false;
    xcb_shm_seg_t m_segment = 0;
    void* m_memory = nullptr;
    std::size_t m_capacity = 0;
};

} // namespace scrivio::x11
