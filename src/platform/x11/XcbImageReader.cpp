/*
 * Captures a rectangle of a drawable into a Format_RGB32 QImage, preferring MIT-SHM and falling
 * back to GetImage over the socket for the rest of this reader's life once a segment cannot be
 * made. The constructor decides once whether the server's depth-24 pixels are 32-bit words in host
 * byte order, the only layout copyOpaque reads. The shared segment holds at least the root's area
 * at 4 bytes per pixel, so it is normally made once per root size; setRootSize() and the
 * destructor release it, and read() remakes it on demand.
 */
#include "platform/x11/XcbImageReader.h"

#include "platform/x11/XcbConnection.h"

#include <QSysInfo>

#include <algorithm>
#include <cstdint>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace scrivio::x11 {

namespace {

// X leaves the pad byte of depth-24 pixels undefined; Format_RGB32 wants it opaque.
void copyOpaque(const uint32_t* source, QImage& image)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        // The source is read as exactly width words per row, with nothing between rows.
        const uint32_t* from = source + static_cast<std::size_t>(y) * width;
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[x] | 0xff000000u;
    }
}

bool depth24IsNative32Bit(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // A server byte order unlike the host's would need every word swapped, which is not done here,
    // so it counts as unsupported.
    const bool lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (lsbFirst != (QSysInfo::ByteOrder == QSysInfo::LittleEndian))
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        // The first depth-24 format listed decides; a server with no depth-24 format is
        // unsupported.
        if (it.data->depth == 24)
            return it.data->bits_per_pixel == 32;
    }
    return false;
}

} // namespace

XcbImageReader::XcbImageReader(xcb_connection_t* connection, QSize rootSize)
    : m_connection(connection), m_rootSize(rootSize)
{
    m_supported = depth24IsNative32Bit(connection);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    // A null result and present == 0 both mean the server has no MIT-SHM.
    m_hasShm = shm && shm->present;
}

XcbImageReader::~XcbImageReader()
{
    releaseSegment();
}

void XcbImageReader::setRootSize(QSize rootSize)
{
    if (rootSize == m_rootSize)
        return;
    m_rootSize = rootSize;
    // A new size drops the segment, so the next read sizes it to the new root.
    releaseSegment();
}

void XcbImageReader::releaseSegment()
{
    if (!m_memory)
        return;
    // The server detaches first; the flush sends that request now instead of leaving it in the
    // output buffer.
    xcb_shm_detach(m_connection, m_segment);
    xcb_flush(m_connection);
    shmdt(m_memory);
    m_memory = nullptr;
    // Null memory with capacity 0 is what makes ensureSegment build a new segment.
    m_capacity = 0;
}

bool XcbImageReader::ensureSegment(std::size_t bytes)
{
    if (m_memory && bytes <= m_capacity)
        return true;
    releaseSegment();
    // For a 1920x1080 root this is 1920*1080*4 = 8,294,400 bytes, unless the requested rectangle
    // needs more; the max with 1 keeps an empty root size from giving a zero-sized segment.
    const std::size_t capacity = std::max(bytes, static_cast<std::size_t>(std::max(m_rootSize.width(), 1)) *
                                                     std::max(m_rootSize.height(), 1) * 4);
    // 0600 limits the segment to this user.
    const int id = shmget(IPC_PRIVATE, capacity, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* memory = shmat(id, nullptr, 0);
    // shmat signals failure with (void*)-1; the id is removed so the segment does not linger.
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(m_connection);
    // The checked attach waits for the server's verdict; a server that cannot reach our memory,
    // such as a remote one, fails here.
    const Owned<xcb_generic_error_t> error(
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment, static_cast<uint32_t>(id), 0)));
    // Once both sides are attached the segment may be marked for removal: it goes when the last
    // one detaches, also when this process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        // The segment is already marked for removal, so detaching our side frees it.
        shmdt(memory);
        return false;
    }
    m_segment = segment;
    m_memory = memory;
    m_capacity = capacity;
    return true;
}

QImage XcbImageReader::read(xcb_drawable_t drawable, const QRect& rect, QString* error)
{
    if (!m_supported) {
        *error = QStringLiteral("the X server's pixel layout is not 32-bit words in this machine's byte order");
        return {};
    }
    if (rect.isEmpty()) {
        *error = QStringLiteral("the area is empty");
        return {};
    }
    if (m_hasShm) {
        // Four bytes per pixel, matching the 32-bit layout checked in the constructor.
        if (ensureSegment(static_cast<std::size_t>(rect.width()) * rect.height() * 4))
            return readWithShm(drawable, rect, error);
        // A remote server, or no shared memory left: the socket still works.
        m_hasShm = false;
    }
    return readWithGetImage(drawable, rect, error);
}

QImage XcbImageReader::readWithShm(xcb_drawable_t drawable, const QRect& rect, QString* error)
{
    xcb_generic_error_t* failure = nullptr;
    // The plane mask ~0u takes all planes and the offset is 0, so the rectangle starts at the
    // beginning of m_memory; coordinates and sizes are cut to the protocol's 16-bit fields.
    const Owned<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        m_connection,
        xcb_shm_get_image(m_connection, drawable, static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                          static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0),
        &failure));
    const Owned<xcb_generic_error_t> owned(failure);
    // The code shown is 0 when xcb handed back no error object.
    if (!reply) {
        *error = QStringLiteral("the X server did not hand out the pixels (error %1)")
                     .arg(failure ? failure->error_code : 0);
        return {};
    }
    QImage image(rect.size(), QImage::Format_RGB32);
    copyOpaque(static_cast<const uint32_t*>(m_memory), image);
    return image;
}

QImage XcbImageReader::readWithGetImage(xcb_drawable_t drawable, const QRect& rect, QString* error)
{
    xcb_generic_error_t* failure = nullptr;
    const Owned<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<int16_t>(rect.x()),
                      static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                      static_cast<uint16_t>(rect.height()), ~0u),
        &failure));
    const Owned<xcb_generic_error_t> owned(failure);
    const auto expected = static_cast<std::size_t>(rect.width()) * rect.height() * 4;
    // A reply shorter than width*height*4 bytes is treated as a failure, so copyOpaque never reads
    // past the data.
    if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < expected) {
        *error = QStringLiteral("the X server did not hand out the pixels (error %1)")
                     .arg(failure ? failure->error_code : 0);
        return {};
    }
    QImage image(rect.size(), QImage::Format_RGB32);
    copyOpaque(reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply.get())), image);
    return image;
}

} // namespace scrivio::x11
